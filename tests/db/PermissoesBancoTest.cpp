// Company grants, rights of the suite's users and the per-connection scratch tables.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/Conexao.h"
#include "support/TestDb.h"

using fluxo::test::Conexao;
using fluxo::test::TestDb;

namespace {

QString usuario(TestDb& db, const char* quem) {
    return QStringLiteral("%1_%2").arg(quem, db.name());
}

// Waits until the connections to the test database other than db's own have ended (the server
// ends a backend shortly after its client closes it).
void aguardaFim(TestDb& db) {
    for (int i = 0; i < 200 && db.scalar("select count(*) from pg_stat_activity where datname = "
                                         "current_database()") != "1";
         ++i)
        db.exec("select pg_sleep(0.05)");
}

}  // namespace

// A user sees exactly the companies granted to him; the current company must be one of them.
TEST(PermissoesBanco, UserSeesOnlyGrantedCompanies) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    const QString ana = usuario(db, "ana");
    db.exec(QStringLiteral(R"(
        insert into kelvo_fis.empresa (codigo_empresa, razao_social) values
            (1, 'Um'), (2, 'Dois'), (3, 'Três');
        create role %1 login in role kelvo_user;
        insert into kelvo.usuario_empresa values ('%1', 2), ('%1', 3);
    )")
                .arg(ana));

    // the administrator (a superuser) sees every company without grant rows
    EXPECT_EQ(db.rows("select codigo_empresa from kelvo.empresas_permitidas order by 1"),
              QStringList({"1", "2", "3"}));

    db.exec("set session authorization " + ana);
    EXPECT_EQ(db.rows("select codigo_empresa from kelvo.empresas_permitidas order by 1"),
              QStringList({"2", "3"}));
    EXPECT_EQ(db.rows("select kelvo.permissao_empresa(1), kelvo.permissao_empresa(2), "
                      "kelvo.permissao_empresa(9), kelvo.permissao_empresa(null)"),
              QStringList({"0|1|0|0"}));
    EXPECT_EQ(db.scalar("select pkg_kelvo.get_empresa() is null"), "t");  // none chosen yet
    EXPECT_THROW(db.exec("select pkg_kelvo.set_empresa(1)"), std::runtime_error);
    EXPECT_THROW(db.exec("select pkg_kelvo.set_empresa(2.5)"), std::runtime_error);
    db.exec("select pkg_kelvo.set_empresa(3)");
    EXPECT_EQ(db.scalar("select pkg_kelvo.get_empresa()"), "3");
    // a company written into the setting by hand is not taken
    db.exec("set kelvo.empresa = '1'");
    EXPECT_EQ(db.scalar("select pkg_kelvo.get_empresa() is null"), "t");
    // a revoked grant ends the right at once
    db.exec(
        "reset session authorization; delete from kelvo.usuario_empresa where codigo_empresa = 3;"
        "set session authorization " +
        ana);
    EXPECT_EQ(db.scalar("select kelvo.permissao_empresa(3)"), "0");

    db.exec("reset session authorization; drop role " + ana);
}

// An ordinary user reads the documents and writes only the scratch rows.
TEST(PermissoesBanco, OrdinaryUserReadsDocumentsAndWritesOnlyScratchRows) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    const QString bia = usuario(db, "bia");
    db.exec("create role " + bia + " login in role kelvo_user; set session authorization " + bia);
    for (const char* leitura :
         {"select count(*) from kelvo_fin.titulo_receber",
          "select count(*) from kelvo_ven.container", "select count(*) from kelvo_pec.acerto",
          "select count(*) from kelvo.mensagem_erro",
          "select pkg_titulo_receber.valor_aberto(1, current_date)"})
        EXPECT_NO_THROW(db.exec(leitura)) << leitura;
    for (const char* proibido :
         {"insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (9, 'x')",
          "delete from kelvo_fin.calendario_util", "update kelvo.mensagem_erro set mensagem = ''",
          "select * from kelvo.usuario_empresa", "select * from kelvo.kelvo_session_dados",
          "insert into kelvo.usuario_empresa values (current_user, 1)",
          "select * from kelvo_fis.inconsistencia_pendente"})
        EXPECT_THROW(db.exec(proibido), std::runtime_error) << proibido;
    EXPECT_NO_THROW(db.exec(R"(
        insert into kelvo.kelvo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1);
        delete from kelvo.kelvo_session where name like '*BDE*%';
        insert into kelvo.clausula_in (chave, numero) values (2, 5);
        delete from kelvo.clausula_in where chave = 2;
        select pkg_inconsistencia_contabil.grava_inconsistencia();
        delete from kelvo_fis.inconsistencia_contabilizacao;
    )"));
    db.exec("reset session authorization; drop role " + bia);
}

// Hand-off rows, IN lists and recorded inconsistencies belong to the connection that wrote them:
// another connection neither reads nor deletes them, and rows of ended connections go away.
TEST(PermissoesBanco, ScratchRowsArePrivateToTheirConnection) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    db.exec(R"(
        insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (1, 'Um');
        insert into kelvo_fis.inconsistencia_pendente (codigo_empresa, chave) values (1, 'k');
        insert into kelvo.kelvo_session (name, c_value, n_value) values
            ('*BDE*LANGUAGE', '3', 1), ('*BDE*DEFAULT COMPANY', '1', 2);
        insert into kelvo.clausula_in (chave, numero) values (2, 1), (2, 2);
        select pkg_inconsistencia_contabil.grava_inconsistencia();
    )");
    Conexao outra(db.uri());
    EXPECT_EQ(outra.scalar("select count(*) from kelvo.kelvo_session"), "0");
    EXPECT_EQ(outra.scalar("select count(*) from kelvo.clausula_in"), "0");
    EXPECT_EQ(outra.scalar("select count(*) from kelvo_fis.inconsistencia_contabilizacao"), "0");
    outra.scalar(R"(
        delete from kelvo.kelvo_session where name like '*BDE*%';
        delete from kelvo.clausula_in where chave = 2;
        delete from kelvo_fis.inconsistencia_contabilizacao;
        insert into kelvo.kelvo_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1);
        insert into kelvo.clausula_in (chave, numero) values (2, 9);
    )");
    EXPECT_EQ(db.rows("select name || '=' || c_value from kelvo.kelvo_session order by n_value"),
              QStringList({"*BDE*LANGUAGE=3", "*BDE*DEFAULT COMPANY=1"}));
    EXPECT_EQ(db.rows("select numero from kelvo.clausula_in order by numero"),
              QStringList({"1", "2"}));
    EXPECT_EQ(db.scalar("select count(*) from kelvo_fis.inconsistencia_contabilizacao"), "1");
    EXPECT_EQ(outra.scalar("select string_agg(c_value, ',') from kelvo.kelvo_session"), "2");

    // the other connection ends; its rows go when a connection next writes scratch rows for
    // the first time (this one has its key already)
    outra.fechar();
    aguardaFim(db);
    db.exec("insert into kelvo.clausula_in (chave, numero) values (3, 1)");
    EXPECT_EQ(db.scalar("select count(*) from kelvo.clausula_in_dados"), "4");
    Conexao terceira(db.uri());
    terceira.scalar("insert into kelvo.kelvo_session (name) values ('*BDE*X')");
    EXPECT_EQ(db.scalar("select count(*) from kelvo.clausula_in_dados"), "3");
    EXPECT_EQ(db.rows("select name from kelvo.kelvo_session_dados order by id"),
              QStringList({"*BDE*LANGUAGE", "*BDE*DEFAULT COMPANY", "*BDE*X"}));
    EXPECT_EQ(db.scalar("select count(*) from kelvo.sessao_conexao"), "2");
}

// Many users at once on a database whose objects a role that is not a superuser owns: each
// connection keeps its rows while it lives, whoever writes meanwhile; the key that marks them
// can be neither drawn nor chosen by a user; the rows of an ended connection go later.
TEST(PermissoesBanco, UsersAtOnceNeverRemoveEachOthersRows) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    ASSERT_EQ(db.scalar("select r.rolsuper from pg_class c join pg_roles r on r.oid = c.relowner"
                        " where c.oid = 'kelvo.clausula_in_dados'::regclass"),
              "f")
        << "the suite's objects must belong to a role that is not a superuser (scripts/test.sh)";
    const QString ana = usuario(db, "ana"), bia = usuario(db, "bia");
    db.exec(QStringLiteral("create role %1 login in role kelvo_user;"
                           "create role %2 login in role kelvo_user")
                .arg(ana, bia));
    {
        Conexao a(db.uriAs(ana)), b(db.uriAs(bia));
        // A's report: its company list and hand-off rows, read while B works
        a.scalar(
            "insert into kelvo.clausula_in (chave, numero) values (2, 1), (2, 2), (2, 3);"
            "insert into kelvo.kelvo_session (name, c_value, n_value)"
            " values ('*BDE*LANGUAGE', '3', 1)");
        a.scalar("begin");
        EXPECT_EQ(a.scalar("select string_agg(numero::text, ',' order by numero)"
                           " from kelvo.clausula_in where chave = 2"),
                  "1,2,3");
        b.scalar("insert into kelvo.clausula_in (chave, numero) values (2, 7)");
        EXPECT_EQ(a.scalar("select count(*) from kelvo.clausula_in where chave = 2"), "3");
        b.scalar(
            "delete from kelvo.clausula_in; delete from kelvo.kelvo_session;"
            "insert into kelvo.clausula_in (chave, numero) values (2, 8)");
        a.scalar("commit");
        EXPECT_EQ(a.scalar("select string_agg(numero::text, ',' order by numero)"
                           " from kelvo.clausula_in"),
                  "1,2,3");
        EXPECT_EQ(a.scalar("select c_value from kelvo.kelvo_session"), "3");
        EXPECT_EQ(b.scalar("select string_agg(numero::text, ',') from kelvo.clausula_in"), "8");

        // a third user's first write clears ended connections only
        {
            Conexao c(db.uriAs(bia));
            c.scalar("insert into kelvo.clausula_in (chave, numero) values (5, 5)");
        }
        Conexao d(db.uriAs(ana));
        d.scalar("insert into kelvo.clausula_in (chave, numero) values (6, 6)");
        EXPECT_EQ(a.scalar("select count(*) from kelvo.clausula_in"), "3");
        EXPECT_EQ(b.scalar("select count(*) from kelvo.clausula_in"), "1");

        // the key is the server's: users can neither draw one nor write it
        for (const char* proibido :
             {"select nextval('kelvo.sessao_seq')", "select setval('kelvo.sessao_seq', 1)",
              "insert into kelvo.clausula_in_dados (sessao, chave) values (1, 2)",
              "select * from kelvo.sessao_conexao", "select kelvo.limpa_sessoes_encerradas()"})
            EXPECT_TRUE(a.scalar(proibido).startsWith("ERRO")) << proibido;
        // forgetting its key only hides a connection's own rows from it
        a.scalar("discard sequences");
        EXPECT_EQ(a.scalar("select count(*) from kelvo.clausula_in"), "0");
        a.scalar("insert into kelvo.clausula_in (chave, numero) values (2, 4)");
        EXPECT_EQ(a.scalar("select string_agg(numero::text, ',') from kelvo.clausula_in"), "4");
        EXPECT_EQ(b.scalar("select string_agg(numero::text, ',') from kelvo.clausula_in"), "8");
    }
    // every connection ended: the next one to write clears all their rows
    aguardaFim(db);
    Conexao e(db.uriAs(bia));
    e.scalar("insert into kelvo.clausula_in (chave, numero) values (9, 9)");
    EXPECT_EQ(db.rows("select chave || ':' || numero from kelvo.clausula_in_dados"),
              QStringList({"9:9"}));
    EXPECT_EQ(db.scalar("select count(*) from kelvo.kelvo_session_dados"), "0");
    e.fechar();
    db.exec("drop role " + ana + "; drop role " + bia);
}

// Company grants hold whatever SQL a user runs: on the demo group, a user granted company 3 reads,
// in every table with a company of its own or through its document, exactly the rows of company
// 3 (of it and of the group whose chart it keeps its books in, for the chart of accounts), and
// the routines that read documents find nothing of the other companies.
TEST(PermissoesBanco, UserGrantedOneCompanyReadsNothingElse) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    db.exec("select count(*) from kelvo_demo.carregar(1, 1, '2026-12-15')");
    const QString caio = usuario(db, "caio");
    db.exec(QStringLiteral("create role %1 login in role kelvo_user;"
                           "insert into kelvo.usuario_empresa values ('%1', 3)")
                .arg(caio));
    // two stored forecasts, of company 3 and of companies 2 and 3
    for (const char* empresas : {"{3}", "{2,3}"})
        db.exec(QStringLiteral(
                    "begin; insert into kelvo_fin.previsao_fluxo (nome, empresa_local,"
                    " empresas_informadas, empresas, data_base, data_inicial, data_final,"
                    " saldo_inicial, inclui_vencidos, previsao_compras, previsao_gado,"
                    " previsao_comissao, previsao_frete) values ('p', 0, '', '%1', current_date,"
                    " current_date, current_date, 0, true, true, true, true, true);"
                    " insert into kelvo_fin.previsao_fluxo_linha select max(id), 1, null,"
                    " 'RECEBER', 1 from kelvo_fin.previsao_fluxo; commit")
                    .arg(empresas));
    const QStringList tabelas = db.rows(
        "select distinct schemaname || '.' || tablename from pg_policies"
        " where policyname = 'empresas_concedidas' order by 1");
    ASSERT_GE(tabelas.size(), 40);
    QStringList esperado, outras;
    for (const QString& t : tabelas) {
        const QString daEmpresa =
            t == "kelvo_fis.filial" ? "codigo_empresa = 3 or codigo_empresa_filial = 3"
            : t == "kelvo_fin.calendario_util" || t == "kelvo_fin.calendario_util_maior_prorrogacao"
                ? "chave in (0, 3)"
            : t == "kelvo_fin.feriado" ? "coalesce(codigo_empresa, 0) in (0, 3)"
            // a stored forecast and its lines: only one whose companies caio all has
            : t == "kelvo_fin.previsao_fluxo" ? "empresas <@ array[3]"
            : t == "kelvo_fin.previsao_fluxo_linha"
                ? "(select p.empresas <@ array[3] from kelvo_fin.previsao_fluxo p"
                  " where p.id = id_previsao)"
            : t == "kelvo_fis.conta_contabil"
                ? "codigo_empresa in (3, (select codigo_empresa from kelvo_fis.filial"
                  " where codigo_empresa_filial = 3))"
                : "codigo_empresa = 3";
        esperado << t + ": " +
                        db.scalar(QStringLiteral("select count(*) filter (where %2) from %1")
                                      .arg(t, daEmpresa));
        outras << t + ": " +
                      db.scalar(QStringLiteral("select count(*) filter (where not (%2)) > 0 "
                                               "from %1")
                                    .arg(t, daEmpresa));
    }
    // the demo has rows of other companies in every table but the single-company ones
    EXPECT_GE(outras.filter(": t").size(), 30) << outras.join('\n').toStdString();

    Conexao c(db.uriAs(caio));
    QStringList visto;
    for (const QString& t : tabelas) visto << t + ": " + c.scalar("select count(*) from " + t);
    EXPECT_EQ(visto, esperado);
    for (const char* t : {"kelvo_fin.titulo_receber", "kelvo_fin.baixa_titulo_receber",
                          "kelvo_fin.titulo_pagar", "kelvo_fin.custo_titulo_pagar"})
        EXPECT_FALSE(esperado.contains(QString(t) + ": 0")) << t;

    // documents of another company, asked for by key through the routines
    const QString t1 = db.scalar(
        "select min(sequencial_titulo_pagar) from kelvo_fin.titulo_pagar where codigo_empresa = 1");
    const QString r1 = db.scalar(
        "select min(sequencial_titulo_receber) from kelvo_fin.titulo_receber"
        " where codigo_empresa = 1");
    const QString cc1 = db.scalar(
        "select min(sequencial_conta_corrente) from kelvo_fin.conta_corrente"
        " where codigo_empresa = 1");
    EXPECT_EQ(c.scalar(QStringLiteral("select concat_ws('|', kelvo_fin.valor_aberto(%1),"
                                      " pkg_titulo_pagar.valor_atualizado(%1, current_date),"
                                      " pkg_titulo_receber.valor_aberto(%2, current_date),"
                                      " kelvo_fin.saldo_anterior(%3, current_date), 'fim')")
                           .arg(t1, r1, cc1)),
              "fim");
    EXPECT_EQ(
        c.scalar("select string_agg(codigo_empresa::text, ',') from kelvo.empresas_permitidas"),
        "3");
    c.fechar();
    db.exec("delete from kelvo.usuario_empresa where usuario = '" + caio + "'; drop role " + caio);
}

// The rows of a document's tables carry its company: set when they are written, put back when
// changed by hand, and passed on (also two levels down) when the document changes company.
TEST(PermissoesBanco, DocumentRowsFollowTheirDocumentsCompany) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    db.exec(R"(
        insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (1, 'Um'), (2, 'Dois');
        insert into kelvo_fin.especie_titulo values (1, 'Duplicata', 'DP');
        insert into kelvo_mat.fornecedor (codigo_fornecedor, razao_social) values (1, 'F');
        insert into kelvo_ger.empenho (codigo_empenho, descricao) values (100, 'E');
        insert into kelvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, numero_titulo,
            sequencial_especie_titulo, codigo_fornecedor, data_emissao, data_vencimento, valor)
            values (1, 1, 'T1', 1, 1, '2026-12-01', '2026-12-20', 10);
        insert into kelvo_fin.custo_titulo_pagar (sequencial_titulo_pagar, codigo_empenho, valor)
            values (1, 100, 10);
        insert into kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa, valor)
            values (1, '2026-12-02', 3);
        insert into kelvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, banco,
            agencia, numero_conta, descricao) values (1, 1, '1', '1', '1', 'C');
        insert into kelvo_fin.pagamento_eletronico values (1, 1, 'E', '2026-12-01', '2026-12-02');
        insert into kelvo_fin.item_pagamento_eletronico (sequencial_pagamento, valor, codigo_empresa)
            values (1, 5, 2);
    )");
    const QString empresas =
        "select concat_ws(',', (select string_agg(distinct codigo_empresa::text, '/')"
        " from kelvo_fin.custo_titulo_pagar), (select codigo_empresa from"
        " kelvo_fin.baixa_titulo_pagar), (select codigo_empresa from"
        " kelvo_fin.pagamento_eletronico), (select codigo_empresa from"
        " kelvo_fin.item_pagamento_eletronico))";
    EXPECT_EQ(db.scalar(empresas), "1,1,1,1");  // the company given by hand is not taken
    db.exec(
        "update kelvo_fin.titulo_pagar set codigo_empresa = 2;"
        "update kelvo_fin.conta_corrente set codigo_empresa = 2");
    EXPECT_EQ(db.scalar(empresas), "2,2,2,2");
    db.exec(
        "update kelvo_fin.baixa_titulo_pagar set codigo_empresa = 1;"
        "update kelvo_fin.item_pagamento_eletronico set codigo_empresa = null");
    EXPECT_EQ(db.scalar(empresas), "2,2,2,2");
    db.exec(
        "insert into kelvo_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa,"
        " numero_titulo, sequencial_especie_titulo, codigo_fornecedor, data_emissao,"
        " data_vencimento, valor) values (2, 1, 'T2', 1, 1, '2026-12-01', '2026-12-20', 10);"
        "update kelvo_fin.custo_titulo_pagar set sequencial_titulo_pagar = 2");
    EXPECT_EQ(db.scalar(empresas), "1,2,2,2");
}
