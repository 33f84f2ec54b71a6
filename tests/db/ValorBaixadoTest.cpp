// The settled amount kept with every receivable and payable title: it follows every change of
// the settlements, made by the owner of the objects as the suite's writing programs are, and two
// writers settling one title at once both count.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QElapsedTimer>
#include <QThread>

#include "support/Hospedeiro.h"
#include "support/TestDb.h"

using fluxo::test::TestDb;

namespace {

// Titles R1, R2 (receivable, 1000 and 500) and P1 (payable, 800) of company 1.
void titulos(TestDb& db) {
    db.exec(R"(
        insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa Um');
        insert into kelvo_fin.cliente (codigo_cliente, razao_social) values (10, 'Cliente');
        insert into kelvo_mat.fornecedor (codigo_fornecedor, razao_social) values (20, 'Fornecedor');
        insert into kelvo_ger.empenho (codigo_empenho, descricao) values (101, 'Vendas');
        insert into kelvo_fin.especie_titulo (sequencial_especie_titulo, descricao) values (1, 'DM');
        insert into kelvo_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa,
            codigo_empresa_local, numero_titulo, sequencial_especie_titulo, codigo_cliente,
            codigo_empenho, data_emissao, data_vencimento, valor) values
            (1, 1, 1, 'R1', 1, 10, 101, '2026-01-01', '2026-02-01', 1000),
            (2, 1, 1, 'R2', 1, 10, 101, '2026-01-01', '2026-02-01', 500);
        insert into kelvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa,
            codigo_empresa_local, numero_titulo, sequencial_especie_titulo, codigo_fornecedor,
            data_emissao, data_vencimento, valor) values
            (1, 1, 1, 'P1', 1, 20, '2026-01-01', '2026-02-01', 800);
    )");
}

QString totais(TestDb& db) {
    return db.scalar(
        "select concat_ws(' ', (select valor_baixado from kelvo_fin.titulo_receber"
        " where sequencial_titulo_receber = 1), (select valor_baixado from"
        " kelvo_fin.titulo_receber where sequencial_titulo_receber = 2), (select valor_baixado"
        " from kelvo_fin.titulo_pagar where sequencial_titulo_pagar = 1))");
}

QString diferencas(TestDb& db) {
    return db.rows("select * from kelvo_fin.verifica_valor_baixado()").join(';');
}

// P1 settled for 10 but kept as 9.99, R2 kept as settled for 1 without a settlement.
void totaisMudadosAMao(TestDb& db) {
    db.exec(
        "insert into kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa, valor)"
        " values (1, '2026-02-01', 10);"
        " update kelvo_fin.titulo_pagar set valor_baixado = 9.99;"
        " update kelvo_fin.titulo_receber set valor_baixado = 1"
        " where sequencial_titulo_receber = 2");
}

QString dono(TestDb& db) {
    return db.scalar("select nspowner::regrole from pg_namespace where nspname = 'kelvo_fin'");
}

// A connection of another program, logged in as the owner of the objects.
class Escritor {
  public:
    explicit Escritor(const QString& uri) : conn_(PQconnectdb(uri.toUtf8().constData())) {
        EXPECT_EQ(PQstatus(conn_), CONNECTION_OK) << PQerrorMessage(conn_);
    }
    ~Escritor() { PQfinish(conn_); }
    void run(const char* sql) {
        PGresult* r = PQexec(conn_, sql);
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << sql << ": " << PQerrorMessage(conn_);
        PQclear(r);
    }
    // Sends without waiting for the result (the statement may wait for a lock).
    void envia(const char* sql) { ASSERT_EQ(PQsendQuery(conn_, sql), 1) << PQerrorMessage(conn_); }
    // Every result of what was sent; the error text of the first that failed.
    QString espera() {
        QString erro;
        while (PGresult* r = PQgetResult(conn_)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && erro.isEmpty())
                erro = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
        }
        return erro;
    }
    int pid() const { return PQbackendPID(conn_); }

  private:
    PGconn* conn_;
};

// Waits until the backend waits for a lock (at most 30 s).
bool esperaTrava(TestDb& db, int pid) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        if (db.scalar(QStringLiteral("select wait_event_type from pg_stat_activity where pid = %1")
                          .arg(pid)) == "Lock")
            return true;
        QThread::msleep(20);
    }
    return false;
}

}  // namespace

TEST(ValorBaixado, KeptTotalFollowsEveryChangeOfTheSettlements) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    titulos(db);
    db.exec("set session authorization " + dono(db));
    struct {
        const char* passo;
        const char* sql;
        const char* totais;  // R1 R2 P1
    } passos[] = {
        {"three settlements in one statement",
         "insert into kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber, data_baixa,"
         " valor) values (1, '2026-02-01', 30), (1, '2026-02-05', 20), (2, '2026-02-01', 50.25)",
         "50.00 50.25 0.00"},
        {"a value changed", "update kelvo_fin.baixa_titulo_receber set valor = 35 where valor = 30",
         "55.00 50.25 0.00"},
        {"a date changed",
         "update kelvo_fin.baixa_titulo_receber set data_baixa = '2027-01-01'"
         " where sequencial_titulo_receber = 2",
         "55.00 50.25 0.00"},
        {"moved to another title",
         "update kelvo_fin.baixa_titulo_receber set sequencial_titulo_receber = 1"
         " where sequencial_titulo_receber = 2",
         "105.25 0.00 0.00"},
        {"one removed", "delete from kelvo_fin.baixa_titulo_receber where valor = 20",
         "85.25 0.00 0.00"},
        {"a payable settled twice",
         "insert into kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa, valor)"
         " values (1, '2026-02-01', 10), (1, '2026-02-01', 0.01)",
         "85.25 0.00 10.01"},
        {"the receivables' settlements emptied", "truncate kelvo_fin.baixa_titulo_receber",
         "0.00 0.00 10.01"},
    };
    for (const auto& p : passos) {
        db.exec(p.sql);
        EXPECT_EQ(totais(db).toStdString(), p.totais) << p.passo;
        EXPECT_EQ(diferencas(db).toStdString(), "") << p.passo;
    }
}

// The second writer waits for the first one's lock on the title and adds to the total that the
// first one committed; a removal and an insertion of two writers likewise.
TEST(ValorBaixado, TwoWritersSettlingOneTitleAtOnceBothCount) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    titulos(db);
    db.exec(
        "insert into kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber, data_baixa,"
        " valor) values (1, '2026-02-01', 7)");
    Escritor a(db.uriAs(dono(db)));
    Escritor b(db.uriAs(dono(db)));

    a.run("begin");
    a.run(
        "insert into kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber, data_baixa,"
        " valor) values (1, '2026-02-02', 100), (2, '2026-02-02', 1)");
    b.envia(
        "begin; insert into kelvo_fin.baixa_titulo_receber (sequencial_titulo_receber,"
        " data_baixa, valor) values (2, '2026-02-03', 2), (1, '2026-02-03', 40); commit");
    ASSERT_TRUE(esperaTrava(db, b.pid()));
    a.run("commit");
    EXPECT_EQ(b.espera(), "");
    EXPECT_EQ(totais(db).toStdString(), "147.00 3.00 0.00");

    a.run("begin");
    a.run("delete from kelvo_fin.baixa_titulo_receber where valor = 7");
    b.envia("update kelvo_fin.baixa_titulo_receber set valor = 41 where valor = 40");
    ASSERT_TRUE(esperaTrava(db, b.pid()));
    a.run("commit");
    EXPECT_EQ(b.espera(), "");
    EXPECT_EQ(totais(db).toStdString(), "141.00 3.00 0.00");
    EXPECT_EQ(diferencas(db).toStdString(), "");
}

// A total changed by hand is listed with the kept and the recomputed value.
TEST(ValorBaixado, CheckFindsATotalChangedByHand) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    titulos(db);
    totaisMudadosAMao(db);
    EXPECT_EQ(diferencas(db).toStdString(), "titulo_pagar|1|9.99|10.00;titulo_receber|2|1.00|0");
}

// db init recomputes the totals from the settlements once and writes back every one that
// differs, whichever table it is in.
TEST(ValorBaixado, InitMendsEveryTotalThatDiffers) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    titulos(db);
    totaisMudadosAMao(db);
    const fluxo::test::SaidaHospedeiro s = fluxo::test::executaHospedeiro(db.uri(), {"db", "init"});
    ASSERT_EQ(s.status, 0) << s.texto.toStdString();
    EXPECT_EQ(diferencas(db).toStdString(), "");
    EXPECT_EQ(totais(db).toStdString(), "0.00 0.00 10.00");
}

// A post-dated cheque keeps its settled amount as the titles do, and whether it is still open
// follows it at once; a total changed by hand is listed too.
TEST(ValorBaixado, AChequeKeepsItsSettledAmountAndWhetherItIsOpen) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    titulos(db);
    db.exec(R"(
        insert into kelvo_fin.cheque_pre (sequencial_cheque_pre, codigo_empresa,
            codigo_empresa_local, sequencial_especie_titulo, codigo_cliente, codigo_empenho,
            numero_cheque, data, vencimento, valor)
            values (1, 1, 1, 1, 10, 101, 1, '2026-01-01', '2026-02-01', 300);
    )");
    db.exec("set session authorization " + dono(db));
    const auto estado = [&] {
        return db.scalar("select valor_baixado || ' ' || aberto from kelvo_fin.cheque_pre");
    };
    struct {
        const char* passo;
        const char* sql;
        const char* estado;
    } passos[] = {
        {"two settlements",
         "insert into kelvo_fin.baixa_cheque_pre (sequencial_cheque_pre,"
         " data_baixa, valor) values (1, '2026-02-01', 100), (1, '2026-02-03', 200)",
         "300.00 false"},
        {"one reduced", "update kelvo_fin.baixa_cheque_pre set valor = 150 where valor = 200",
         "250.00 true"},
        {"one removed", "delete from kelvo_fin.baixa_cheque_pre where valor = 100", "150.00 true"},
        {"emptied", "truncate kelvo_fin.baixa_cheque_pre", "0.00 true"},
    };
    for (const auto& p : passos) {
        db.exec(p.sql);
        EXPECT_EQ(estado().toStdString(), p.estado) << p.passo;
        EXPECT_EQ(diferencas(db).toStdString(), "") << p.passo;
    }
    db.exec("update kelvo_fin.cheque_pre set valor_baixado = 5");
    EXPECT_EQ(diferencas(db).toStdString(), "cheque_pre|1|5.00|0");
}
