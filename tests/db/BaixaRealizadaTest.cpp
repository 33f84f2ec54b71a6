// What the realized cash flow reads kept with the settlements: each payable settlement's split
// over its title's cost rows, and the title's local company and card receipt on a receivable's
// settlement. Written by the suite's other programs as ordinary logins, whatever they change
// (the settlement, the cost rows, an exchange contract, the title) and in whatever order two of
// them write at once, the kept rows are what they are computed to be.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/DemoDoisUsuarios.h"
#include "support/Conexao.h"
#include "support/Hospedeiro.h"
#include "support/TestDb.h"

namespace fluxo::test {
namespace {

// The demo group of 15/12/2026; ana is granted company 1, beto company 2.
class BaixaRealizada : public DemoDoisUsuarios {
  protected:
    BaixaRealizada() : DemoDoisUsuarios("('%1', 1), ('%2', 2)") {}

    void SetUp() override {
        DemoDoisUsuarios::SetUp();
        // a payable of company 1 without contracts, its cost rows items 201 (cattle) and 204
        // (commission) worth 1 and 2
        pagar = db->scalar(
            "select min(sequencial_titulo_pagar) from kelvo_fin.titulo_pagar t"
            " where codigo_empresa = 1 and codigo_empresa_local = 1 and not exists (select 1"
            " from kelvo_fin.contrato_cambio c where c.sequencial_titulo_pagar ="
            " t.sequencial_titulo_pagar)");
        db->exec(
            "delete from kelvo_fin.custo_titulo_pagar where sequencial_titulo_pagar = " + pagar +
            "; insert into kelvo_fin.custo_titulo_pagar (sequencial_titulo_pagar,"
            " codigo_empenho, valor) values (" +
            pagar + ", 201, 1), (" + pagar + ", 204, 2)");
        receber = db->scalar(
            "select min(sequencial_titulo_receber) from kelvo_fin.titulo_receber"
            " where codigo_empresa = 1 and codigo_empresa_local = 1"
            " and id_cupom_recebimento is null");
    }

    // The parts of the test's settlements (dated 16/12/2026) of the payable: item:value, the
    // kind and the local company, in the order of the cost rows.
    QString partes() {
        return db->scalar(
            "select coalesce(string_agg(concat(coalesce(codigo_empenho::text, '-'), ':', valor,"
            " case when cambio then ' cambio' else '' end, ' @', codigo_empresa_local), ' '"
            " order by sequencial_baixa_titulo_pagar, sequencial_custo_titulo_pagar), '')"
            " from kelvo_fin.baixa_titulo_pagar_parte where sequencial_titulo_pagar = " +
            pagar + " and data_baixa = '2026-12-16'");
    }
    QString diferencas() {
        return db->rows("select * from kelvo_fin.verifica_baixa_realizada()").join(';');
    }

    QString pagar, receber;
};

TEST_F(BaixaRealizada, PartsFollowEveryChangeAnOrdinaryLoginMakes) {
    Conexao c(db->uriAs(ana));
    const QString t = pagar;
    struct {
        const char* passo;
        QString sql;
        const char* partes;
    } passos[] = {
        {"settled, split one to two",
         "insert into kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa, valor)"
         " values (" +
             t + ", '2026-12-16', 100)",
         "201:33.33 @1 204:66.67 @1"},
        {"the cost rows made equal",
         "update kelvo_fin.custo_titulo_pagar set valor = 5 where sequencial_titulo_pagar = " + t,
         "201:50.00 @1 204:50.00 @1"},
        {"a third cost row without value",
         "insert into kelvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho,"
         " valor) values (" +
             t + ", 206, null)",
         "201:50.00 @1 204:50.00 @1 206:0.00 @1"},
        {"an exchange contract",
         "insert into kelvo_fin.contrato_cambio (id_contrato_cambio, codigo_empresa,"
         " numero_contrato, tipo, sequencial_titulo_pagar, moeda, data_contrato, valor,"
         " valor_cambio) select 990001, 1, 'X-1', 'I', " +
             t + ", 2, '2026-12-01', 10, 5.1",
         "201:50.00 cambio @1 204:50.00 cambio @1 206:0.00 cambio @1"},
        {"the contract removed",
         "delete from kelvo_fin.contrato_cambio where id_contrato_cambio = 990001",
         "201:50.00 @1 204:50.00 @1 206:0.00 @1"},
        {"the title's local company changed",
         "update kelvo_fin.titulo_pagar set codigo_empresa_local = 2"
         " where sequencial_titulo_pagar = " +
             t,
         "201:50.00 @2 204:50.00 @2 206:0.00 @2"},
        {"the settlement reduced",
         "update kelvo_fin.baixa_titulo_pagar set valor = 80.01 where sequencial_titulo_pagar = " +
             t + " and data_baixa = '2026-12-16'",
         "201:40.01 @2 204:40.00 @2 206:0.00 @2"},
        {"no cost rows left",
         "delete from kelvo_fin.custo_titulo_pagar where sequencial_titulo_pagar = " + t,
         "-:80.01 @2"},
        {"the settlement removed",
         "delete from kelvo_fin.baixa_titulo_pagar where sequencial_titulo_pagar = " + t +
             " and data_baixa = '2026-12-16'",
         ""},
    };
    for (const auto& p : passos) {
        const QString r = c.scalar(p.sql);
        EXPECT_FALSE(r.startsWith("ERRO")) << p.passo << ": " << r.toStdString();
        EXPECT_EQ(partes().toStdString(), p.partes) << p.passo;
        EXPECT_EQ(diferencas().toStdString(), "") << p.passo;
    }

    // a receivable's settlement carries its title's local company and card receipt, and the
    // receipt's card tariff
    const QString copia =
        "select string_agg(concat_ws('/', codigo_empresa_local, id_cupom_recebimento,"
        " id_cartao_tarifa), ' ') from kelvo_fin.baixa_titulo_receber"
        " where sequencial_titulo_receber = " +
        receber + " and data_baixa = '2026-12-16'";
    EXPECT_EQ(c.scalar("insert into kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber,"
                       " data_baixa, valor) values (" +
                       receber + ", '2026-12-16', 1)"),
              "1");
    EXPECT_EQ(db->scalar(copia).toStdString(), "1");
    const QString cupom = db->scalar(
        "select min(id_cupom_recebimento) from kelvo_pdv.cupom_recebimento"
        " where codigo_empresa = 1");
    const QString tarifa = db->scalar(
        "select id_cartao_tarifa from kelvo_pdv.cupom_recebimento where id_cupom_recebimento = " +
        cupom);
    EXPECT_EQ(c.scalar("update kelvo_fin.titulo_receber set codigo_empresa_local = 3,"
                       " id_cupom_recebimento = " +
                       cupom + " where sequencial_titulo_receber = " + receber),
              "1");
    EXPECT_EQ(db->scalar(copia), "3/" + cupom + "/" + tarifa);
    const QString outra = db->scalar(
        "select min(id_cartao_tarifa) from kelvo_pdv.cartao_tarifa where id_cartao_tarifa <> " +
        tarifa);
    EXPECT_EQ(c.scalar("update kelvo_pdv.cupom_recebimento set id_cartao_tarifa = " + outra +
                       " where id_cupom_recebimento = " + cupom),
              "1");
    EXPECT_EQ(db->scalar(copia), "3/" + cupom + "/" + outra);
    EXPECT_EQ(diferencas().toStdString(), "");
}

// The kept parts are read under the grants and written by the triggers alone.
TEST_F(BaixaRealizada, AUserReadsHisCompaniesPartsAndWritesNone) {
    Conexao c(db->uriAs(ana));
    EXPECT_EQ(c.scalar("select count(*) from kelvo_fin.baixa_titulo_pagar_parte"),
              db->scalar("select count(*) from kelvo_fin.baixa_titulo_pagar_parte"
                         " where codigo_empresa = 1"));
    EXPECT_NE(db->scalar("select count(*) from kelvo_fin.baixa_titulo_pagar_parte"
                         " where codigo_empresa <> 1"),
              "0");
    for (const char* sql : {"update kelvo_fin.baixa_titulo_pagar_parte set valor = 0",
                            "delete from kelvo_fin.baixa_titulo_pagar_parte",
                            "insert into kelvo_fin.baixa_titulo_pagar_parte select * from"
                            " kelvo_fin.baixa_titulo_pagar_parte limit 1"})
        EXPECT_TRUE(c.scalar(sql).startsWith("ERRO")) << sql;
    EXPECT_TRUE(
        c.scalar("select count(*) from kelvo_fin.partes_baixa_pagar(null)").startsWith("ERRO"));
}

// Two writers at once, in either order: a change of the title's cost rows and a settlement of
// it; a change of a receivable's local company and a settlement of it. The later one waits for
// the earlier and splits or copies with both in sight.
TEST_F(BaixaRealizada, TwoWritersAtOnceLeaveThePartsAsComputed) {
    Conexao a(db->uriAs(ana)), b(db->uriAs(ana));
    auto espera = [&](Conexao& c) {
        for (int i = 0; i < 300 && !c.esperandoBloqueio(db->uri()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(c.esperandoBloqueio(db->uri()));
    };
    const QString custos =
        "delete from kelvo_fin.custo_titulo_pagar where sequencial_titulo_pagar = " + pagar +
        "; insert into kelvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho,"
        " valor) values (" +
        pagar + ", %1, 1)";
    const QString baixa =
        "insert into kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa, valor)"
        " values (" +
        pagar + ", '2026-12-16', %1)";

    // the cost rows change first; the settlement waits and is split by the new ones
    a.scalar("begin");
    a.scalar(custos.arg(202));
    b.envia(baixa.arg(10));
    espera(b);
    a.scalar("commit");
    EXPECT_EQ(b.resultado(), "1");
    EXPECT_EQ(partes().toStdString(), "202:10.00 @1");
    // the settlement first; the change of the cost rows waits and splits it again
    b.scalar("begin");
    b.scalar(baixa.arg(20));
    a.envia("begin; " + custos.arg(205) + "; commit");
    espera(a);
    b.scalar("commit");
    EXPECT_FALSE(a.resultado().startsWith("ERRO"));
    EXPECT_EQ(partes().toStdString(), "205:10.00 @1 205:20.00 @1");

    // a receivable's local company changes while it is settled
    a.scalar("begin");
    a.scalar(
        "update kelvo_fin.titulo_receber set codigo_empresa_local = 4"
        " where sequencial_titulo_receber = " +
        receber);
    b.envia(
        "insert into kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber, data_baixa,"
        " valor) values (" +
        receber + ", '2026-12-16', 3)");
    espera(b);
    a.scalar("commit");
    EXPECT_EQ(b.resultado(), "1");
    EXPECT_EQ(db->scalar("select string_agg(distinct codigo_empresa_local::text, ',') from"
                         " kelvo_fin.baixa_titulo_receber where sequencial_titulo_receber = " +
                         receber),
              "4");
    EXPECT_EQ(diferencas().toStdString(), "");
}

// A part and a settlement's copy changed behind the triggers' back are listed by db verificar,
// and db init mends them, its triggers as they were afterwards.
TEST_F(BaixaRealizada, CheckListsWhatWasChangedByHandAndInitMendsIt) {
    db->exec(
        "update kelvo_fin.baixa_titulo_pagar_parte set valor = valor + 0.01"
        " where sequencial_baixa_titulo_pagar = (select min(sequencial_baixa_titulo_pagar)"
        " from kelvo_fin.baixa_titulo_pagar_parte)");
    db->exec(
        "alter table kelvo_fin.baixa_titulo_receber disable trigger copia_documento;"
        " update kelvo_fin.baixa_titulo_receber set codigo_empresa_local = 99"
        " where sequencial_baixa_titulo_receber = (select min(sequencial_baixa_titulo_receber)"
        " from kelvo_fin.baixa_titulo_receber);"
        " alter table kelvo_fin.baixa_titulo_receber enable trigger copia_documento");
    SaidaHospedeiro s = executaHospedeiro(db->uri(), {"db", "verificar"});
    EXPECT_EQ(s.status, 1) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains("baixa_titulo_pagar_parte")) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains("baixa_titulo_receber")) << s.texto.toStdString();
    EXPECT_EQ(db->scalar("select count(*) from kelvo_fin.verifica_baixa_realizada()"), "2");
    s = executaHospedeiro(db->uri(), {"db", "init"});
    ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    EXPECT_EQ(diferencas().toStdString(), "");
    EXPECT_EQ(db->scalar("select string_agg(tgname, ',') from pg_trigger where tgrelid in"
                         " ('kelvo_fin.baixa_titulo_receber'::regclass,"
                         " 'kelvo_fin.baixa_cheque_pre'::regclass) and tgenabled = 'D'"),
              "");
}

}  // namespace
}  // namespace fluxo::test
