// The suite's other programs write as ordinary logins under the company grants: a user writes
// the rows of his granted companies and is refused, by name, another company's; writers of one
// title queue without deadlocks; a document's rows never keep a company it left; the routines
// that act with the owner's rights stay the owner's; db init runs beside the reports.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

#include "db/DemoDoisUsuarios.h"
#include "support/Conexao.h"
#include "support/Hospedeiro.h"
#include "support/TestDb.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace fluxo::test {
namespace {

// The demo group of 15/12/2026 and two users: ana granted company 1, beto company 2.
class Escritas : public DemoDoisUsuarios {
  protected:
    Escritas() : DemoDoisUsuarios("('%1', 1), ('%2', 2)") {}
    // A title of the company, open and without contracts.
    QString titulo(int empresa) {
        return db->scalar(
            QStringLiteral("select min(sequencial_titulo_pagar) from kelvo_fin.titulo_pagar t"
                           " where codigo_empresa = %1 and valor_baixado < valor"
                           " and not exists (select 1 from kelvo_fin.contrato_cambio c"
                           " where c.sequencial_titulo_pagar = t.sequencial_titulo_pagar)")
                .arg(empresa));
    }
};

// Every table of the suite whose rows carry a company: under the policy for reading and
// writing, written by the users, and seen and written by a user for his companies only.
TEST_F(Escritas, EveryTableWithACompanyIsReadAndWrittenUnderTheGrants) {
    const QStringList tabelas = db->rows(
        "select c.oid::regclass::text from pg_class c join pg_namespace n on n.oid = c.relnamespace"
        " join pg_attribute a on a.attrelid = c.oid and a.attname = 'codigo_empresa'"
        " and not a.attisdropped where c.relkind = 'r' and n.nspname like 'kelvo\\_%'"
        " and c.oid::regclass::text not in ('kelvo.usuario_empresa',"
        " 'kelvo_fis.inconsistencia_pendente', 'kelvo_fis.inconsistencia_contabilizacao_dados',"
        " 'kelvo_fin.baixa_titulo_pagar_parte')"
        " order by 1");
    ASSERT_GE(tabelas.size(), 42);
    QStringList semPolitica, filtros, esperados;
    for (const QString& t : tabelas) {
        const QString p = db->scalar(
            QStringLiteral(
                "select string_agg(p.cmd || ':' || (p.with_check is not null)::text, ',')"
                " from pg_policies p join pg_class c on c.relname = p.tablename"
                " join pg_namespace n on n.oid = c.relnamespace and n.nspname ="
                " p.schemaname where c.oid = '%1'::regclass and c.relrowsecurity"
                " and has_table_privilege('kelvo_user', c.oid, 'INSERT,UPDATE,DELETE')")
                .arg(t));
        if (p != "ALL:true") semPolitica << t + " " + p;
        // what ana (company 1) may see
        filtros << (t == "kelvo_fis.filial" ? "codigo_empresa = 1 or codigo_empresa_filial = 1"
                    : t == "kelvo_fis.conta_contabil"
                        ? "codigo_empresa in (1, (select codigo_empresa from kelvo_fis.filial"
                          " where codigo_empresa_filial = 1))"
                    : t == "kelvo_fin.feriado" ? "coalesce(codigo_empresa, 0) in (0, 1)"
                                               : "codigo_empresa = 1");
        esperados << t + ": " +
                         db->scalar(QStringLiteral("select count(*) filter (where %2) || ' of ' ||"
                                                   " count(*) from %1")
                                        .arg(t, filtros.last()));
    }
    EXPECT_EQ(semPolitica, QStringList());
    // the demo has rows of other companies in nearly every table
    EXPECT_GE(esperados.filter(QRegularExpression(": (\\d+) of (?!\\1$)")).size(), 35);
    Conexao c(db->uriAs(ana));
    QStringList vistos, escritas;
    for (int i = 0; i < tabelas.size(); ++i) {
        const QString& t = tabelas[i];
        vistos << t + ": " +
                      c.scalar(QStringLiteral("select count(*) || ' of ' || %1 from %2")
                                   .arg(esperados[i].section(" of ", 1), t));
        // the rows of other companies are out of reach: nothing changed, nothing removed
        c.scalar("begin");
        escritas << t + ": " +
                        c.scalar(QStringLiteral("update %1 set codigo_empresa = codigo_empresa"
                                                " where not (%2)")
                                     .arg(t, filtros[i])) +
                        " " +
                        c.scalar(
                            QStringLiteral("delete from %1 where not (%2)").arg(t, filtros[i]));
        c.scalar("rollback");
    }
    EXPECT_EQ(vistos, esperados);
    EXPECT_EQ(escritas.filter(QRegularExpression(": 0 0$")), escritas);
    // the business-day calendar: the national days and company 1's own
    EXPECT_EQ(c.scalar("select count(*) from kelvo_fin.calendario_util"),
              db->scalar("select count(*) from kelvo_fin.calendario_util where chave in (0, 1)"));
}

TEST_F(Escritas, AUserWritesHisCompaniesRowsAndIsRefusedAnothersByName) {
    const QString t1 = titulo(1), t2 = titulo(2);
    Conexao c(db->uriAs(ana));
    const QString baixa =
        "insert into kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar,"
        " data_baixa, valor) values (%1, '2026-12-16', 1.25)";
    const QString antes = db->scalar(
        "select valor_baixado from kelvo_fin.titulo_pagar"
        " where sequencial_titulo_pagar = " +
        t1);
    EXPECT_EQ(c.scalar(baixa.arg(t1)), "1");
    EXPECT_EQ(db->scalar("select valor_baixado - " + antes +
                         " from kelvo_fin.titulo_pagar where sequencial_titulo_pagar = " + t1),
              "1.25");
    const QString recusa = "A empresa 2 não é permitida para o usuário " + ana + ".";
    EXPECT_TRUE(c.scalar(baixa.arg(t2)).contains(recusa));
    EXPECT_EQ(c.scalar("update kelvo_fin.titulo_pagar set valor_desconto = 1"
                       " where sequencial_titulo_pagar in (" +
                       t1 + ", " + t2 + ")"),
              "1");
    EXPECT_TRUE(c.scalar("update kelvo_fin.titulo_pagar set codigo_empresa = 2"
                         " where sequencial_titulo_pagar = " +
                         t1)
                    .contains(recusa));
    EXPECT_TRUE(c.scalar("insert into kelvo_fin.titulo_pagar (sequencial_titulo_pagar,"
                         " codigo_empresa, numero_titulo, sequencial_especie_titulo,"
                         " codigo_fornecedor, data_emissao, data_vencimento, valor)"
                         " select 999999, 2, 'X', sequencial_especie_titulo, codigo_fornecedor,"
                         " data_emissao, data_vencimento, 1 from kelvo_fin.titulo_pagar"
                         " where sequencial_titulo_pagar = " +
                         t1)
                    .contains(recusa));
    EXPECT_EQ(c.scalar("delete from kelvo_fin.baixa_titulo_pagar where sequencial_titulo_pagar in"
                       " (" +
                       t1 + ", " + t2 + ") and valor = 1.25"),
              "1");
    // the owner's rights are untouched: the administrator changes any company's row
    EXPECT_NO_THROW(
        db->exec("update kelvo_fin.titulo_pagar set valor_desconto = null"
                 " where sequencial_titulo_pagar in (" +
                 t1 + ", " + t2 + ")"));
    EXPECT_EQ(db->scalar("select count(*) from kelvo_fin.verifica_valor_baixado()"), "0");
}

// Four writers settle one title at once for two seconds: they queue on the title, none
// deadlocks, and every settlement counts.
TEST_F(Escritas, WritersOfOneTitleQueueWithoutDeadlocks) {
    const QString t = titulo(1);
    std::atomic<int> feitas{0};
    std::vector<QString> erros(4);
    std::vector<std::thread> escritores;
    for (int i = 0; i < 4; ++i)
        escritores.emplace_back([&, i] {
            Conexao c(db->uriAs(ana));
            const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (std::chrono::steady_clock::now() < fim && erros[i].isEmpty()) {
                const QString r = c.scalar(
                    "insert into kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar,"
                    " data_baixa, valor) values (" +
                    t + ", '2026-12-16', 0.01)");
                if (r == "1")
                    ++feitas;
                else
                    erros[i] = r;
            }
        });
    for (auto& e : escritores) e.join();
    for (const QString& e : erros) EXPECT_EQ(e, "");
    EXPECT_GT(feitas.load(), 20);
    EXPECT_EQ(db->scalar("select count(*) from kelvo_fin.baixa_titulo_pagar where"
                         " sequencial_titulo_pagar = " +
                         t + " and data_baixa = '2026-12-16'"),
              QString::number(feitas.load()));
    EXPECT_EQ(db->scalar("select count(*) from kelvo_fin.verifica_valor_baixado()"), "0");
}

// A settlement written while its title moves to another company, in either order, ends with
// the title's new company; db verificar lists a row whose company is not its document's.
TEST_F(Escritas, ADocumentsRowsNeverKeepACompanyItLeft) {
    const QString t = titulo(1);
    const QString baixa =
        "insert into kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar,"
        " data_baixa, valor, codigo_empresa) values (" +
        t + ", '%1', 0.5, 1)";
    const QString muda =
        "update kelvo_fin.titulo_pagar set codigo_empresa = %1"
        " where sequencial_titulo_pagar = " +
        t;
    const QString empresa =
        "select string_agg(distinct codigo_empresa::text, ',') from"
        " kelvo_fin.baixa_titulo_pagar where sequencial_titulo_pagar = " +
        t;
    Conexao a(db->uri()), b(db->uri());
    auto espera = [&](Conexao& c) {
        for (int i = 0; i < 200 && !c.esperandoBloqueio(db->uri()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(c.esperandoBloqueio(db->uri()));
    };
    // the title moves first; the settlement waits for it and takes the new company
    a.scalar("begin");
    a.scalar(muda.arg(2));
    b.envia(baixa.arg("2026-12-16"));
    espera(b);
    a.scalar("commit");
    EXPECT_EQ(b.resultado(), "1");
    EXPECT_EQ(db->scalar(empresa).toStdString(), "2");
    // the settlement first; the move waits for it and passes the company on
    b.scalar("begin");
    b.scalar(baixa.arg("2026-12-17"));
    a.envia(muda.arg(3));
    espera(a);
    b.scalar("commit");
    EXPECT_EQ(a.resultado(), "1");
    EXPECT_EQ(db->scalar(empresa).toStdString(), "3");
    EXPECT_EQ(db->scalar("select count(*) from kelvo.verifica_empresa_documento()"), "0");
    // the settlements' parts kept for the realized cash flow moved with them
    EXPECT_EQ(db->scalar("select string_agg(distinct codigo_empresa::text, ',') from"
                         " kelvo_fin.baixa_titulo_pagar_parte where sequencial_titulo_pagar = " +
                         t)
                  .toStdString(),
              "3");
    EXPECT_EQ(db->scalar("select count(*) from kelvo_fin.verifica_baixa_realizada()"), "0");

    // a company put wrong behind the triggers' back is found
    db->exec(
        "alter table kelvo_fin.baixa_titulo_pagar disable trigger empresa_do_documento;"
        "update kelvo_fin.baixa_titulo_pagar set codigo_empresa = 4"
        " where sequencial_titulo_pagar = " +
        t +
        " and data_baixa = '2026-12-17';"
        "alter table kelvo_fin.baixa_titulo_pagar enable trigger empresa_do_documento");
    EXPECT_EQ(db->rows("select tabela, documento, empresa, empresa_documento"
                       " from kelvo.verifica_empresa_documento()"),
              QStringList{"kelvo_fin.baixa_titulo_pagar|" + t + "|4|3"});
    const SaidaHospedeiro s = executaHospedeiro(db->uri(), {"db", "verificar"});
    EXPECT_EQ(s.status, 1) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains("kelvo_fin.baixa_titulo_pagar " + t)) << s.texto.toStdString();
}

// After db init runs again, the routines that act with the owner's rights are still the
// owner's (but those the users need), each with the temporary schema searched last; the checks
// a user may run show his companies only; a temporary table named after a catalog does not
// stand in for it.
TEST_F(Escritas, OwnersRoutinesStayTheOwnersAfterEveryInit) {
    for (int i = 0; i < 2; ++i) {
        const SaidaHospedeiro s = executaHospedeiro(db->uri(), {"db", "init"});
        ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    }
    EXPECT_EQ(
        db->rows("select p.oid::regprocedure::text from pg_proc p join pg_namespace n on"
                 " n.oid = p.pronamespace where p.prosecdef and (n.nspname like 'kelvo%'"
                 " or n.nspname like 'pkg\\_%')"
                 " and has_function_privilege('kelvo_user', p.oid, 'EXECUTE') order by 1"),
        QStringList({"kelvo.chave_sessao()", "kelvo.empresas_concedidas()",
                     "kelvo.empresas_plano_concedidas()", "kelvo.le_todas_empresas()",
                     "kelvo.verifica_empresa_documento()",
                     "kelvo_fin.previsao_fluxo_empresas_faltantes(text)",
                     "kelvo_fin.verifica_baixa_realizada()", "kelvo_fin.verifica_valor_baixado()",
                     "pkg_inconsistencia_contabil.grava_inconsistencia()",
                     "pkg_inconsistencia_contabil.zera_inconsistencia()"}));
    EXPECT_EQ(db->rows("select p.oid::regprocedure::text from pg_proc p join pg_namespace n on"
                       " n.oid = p.pronamespace where p.prosecdef and (n.nspname like 'kelvo%'"
                       " or n.nspname like 'pkg\\_%') and not coalesce(p.proconfig @>"
                       " array['search_path=pg_catalog, pg_temp'], false)"),
              QStringList());

    db->exec(
        "update kelvo_fin.titulo_pagar set valor_baixado = valor_baixado + 1"
        " where sequencial_titulo_pagar in (" +
        titulo(1) + ", " + titulo(2) + ")");
    Conexao c(db->uriAs(ana));
    EXPECT_EQ(c.scalar("select string_agg(t.codigo_empresa::text, ',') from"
                       " kelvo_fin.verifica_valor_baixado() v join kelvo_fin.titulo_pagar t"
                       " on t.sequencial_titulo_pagar = v.titulo"),
              "1");
    EXPECT_EQ(db->scalar("select count(*) from kelvo_fin.verifica_valor_baixado()"), "2");

    c.scalar("create temp table pg_database (oid oid, datname name)");
    EXPECT_EQ(c.scalar("insert into kelvo.clausula_in (chave, numero) values (2, 1)"), "1");
    EXPECT_EQ(db->scalar("select count(*) from kelvo.sessao_conexao s join pg_stat_activity a"
                         " on a.pid = s.pid where a.usename = '" +
                         ana + "'"),
              "1");
}

// db init runs three times while two users run the cash-flow report without a pause: every init
// ends well and no report fails.
TEST_F(Escritas, InitBesideRunningReports) {
    std::atomic<bool> fim{false};
    std::vector<QString> erros(2);
    std::atomic<int> relatorios{0};
    QTemporaryDir dir;
    std::vector<std::thread> leitores;
    for (int i = 0; i < 2; ++i)
        leitores.emplace_back([&, i] {
            const QString uri = db->uriAs(i == 0 ? ana : beto);
            const QString csv = dir.filePath(QString::number(i) + ".csv");
            while (!fim && erros[i].isEmpty()) {
                const SaidaHospedeiro s = executaHospedeiro(
                    uri,
                    {"relatorio", "--formato", i == 0 ? "sintetico" : "analitico", "--vencidos",
                     "--previsoes", "compras,gado,comissao,frete", "--csv", csv});
                if (s.status != 0)
                    erros[i] = s.texto;
                else
                    ++relatorios;
            }
        });
    QStringList inits;
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        const SaidaHospedeiro s = executaHospedeiro(db->uri(), {"db", "init"});
        inits << QString::number(s.status) + (s.status ? " " + s.texto : QString());
    }
    fim = true;
    for (auto& l : leitores) l.join();
    EXPECT_EQ(inits.join('\n').toStdString(), "0\n0\n0");
    for (const QString& e : erros) EXPECT_EQ(e.toStdString(), "");
    EXPECT_GT(relatorios.load(), 2);
}

}  // namespace
}  // namespace fluxo::test
