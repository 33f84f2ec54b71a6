// The criteria, the company list, the running balance and the machine-readable lines of the
// cash-flow report, without a window.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "access/Database.h"
#include "access/Query.h"
#include "cashflow/AlertaSaldo.h"
#include "cashflow/FluxoCaixaCriterios.h"
#include "cashflow/LinhasRelatorio.h"
#include "cashflow/SaldoAnalitico.h"
#include "report/QueryPipeline.h"
#include "support/Dinheiro.h"
#include "support/TestDb.h"

using namespace fluxo;
using namespace fluxo::cashflow;

namespace {

// The member order matters: tdb is built before db, so its connection exists when the constructor
// binds db to it, and it is destroyed after db.
struct Bound {
    test::TestDb tdb;
    access::Database db{QStringLiteral("Data_Base")};
    Bound() { db.bindHandle(tdb.db()); }
    // Reads back key 2 only, sorted by number, so a comparison shows which codes are stored and
    // how often, but not the order they were written in.
    QStringList lista() {
        return tdb.rows("select numero from kelvo.clausula_in where chave = 2 order by 1");
    }
};

}  // namespace

TEST(Criterios, DefaultsOfAFreshWindow) {
    const QDate hoje(2026, 12, 15);
    const CriteriosFluxo c = CriteriosFluxo::padrao(hoje, 7);
    EXPECT_EQ(c.empresaLocal, 7);
    EXPECT_EQ(c.dataInicial, hoje);
    // The period ends 30 days after it starts: 15 December plus 30 days is 14 January, here across
    // a year's end.
    EXPECT_EQ(c.dataFinal, QDate(2027, 1, 14));
    EXPECT_EQ(c.dataBase, hoje);
    EXPECT_TRUE(c.saldoInicial.isZero());
    EXPECT_EQ(c.formato, Formato::Sintetico);
    EXPECT_EQ(c.ordenacao, Ordenacao::Documento);
    EXPECT_FALSE(c.filtraEmpresas());
    EXPECT_FALSE(c.incluiVencidos || c.previsaoCompras || c.previsaoGado || c.previsaoComissao ||
                 c.previsaoFrete || c.resumoGrupoFinanceiro);
    // the financial-group summary counts only in the analytic format
    CriteriosFluxo r = c;
    r.resumoGrupoFinanceiro = true;
    EXPECT_FALSE(r.resumo());
    r.formato = Formato::Analitico;
    EXPECT_TRUE(r.resumo());
}

TEST(Criterios, CompanyMemoLines) {
    struct Caso {
        const char* memo;
        QList<int> codigos;
        int linhaRuim;  // 0: accepted
    };
    // Blanks around a code are dropped but a blank inside one is refused. So is 99999999999, which
    // is above 2147483647, the largest 32-bit int, rather than being cut down to some other code.
    const Caso casos[] = {
        {"", {}, 0},
        {" \n\t\n  ", {}, 0},
        {" 12", {12}, 0},
        {"12 ", {12}, 0},               // trailing blanks accepted as well
        {"3\n\n1\r\n3", {3, 1, 3}, 0},  // blank lines skipped, duplicates kept
        {"5\n12a\n7", {}, 2},
        {"1 2", {}, 1},
        {"99999999999", {}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.memo);
        if (c.linhaRuim == 0) {
            EXPECT_EQ(lerListaEmpresas(QString::fromUtf8(c.memo)), c.codigos);
            continue;
        }
        try {
            lerListaEmpresas(QString::fromUtf8(c.memo));
            ADD_FAILURE() << "accepted";
        } catch (const ErroCriterio& e) {
            EXPECT_TRUE(e.mensagem().contains(QStringLiteral("linha %1").arg(c.linhaRuim)))
                << e.what();
        }
    }
}

TEST(Criterios, DatesAmountsAndPeriod) {
    EXPECT_EQ(lerData("05/01/2027", "Data base"), QDate(2027, 1, 5));
    for (const char* ruim : {"05/01/27", "05/__/2027", "31/02/2027", "", "2027-01-05"}) {
        SCOPED_TRACE(ruim);
        try {
            lerData(QString::fromUtf8(ruim), QStringLiteral("Data base"));
            ADD_FAILURE() << "accepted";
        } catch (const ErroCriterio& e) {
            EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Data base incompleta")));
        }
    }
    struct Valor {
        const char* texto;
        qint64 cents;
    };
    // The comma marks the decimals and the dot the thousands, but a lone dot with one digit after
    // it is read as decimal too: 1234.5 gives 123450. Results are whole cents, so equality is
    // exact.
    for (const Valor& v : {Valor{"1.234,56", 123456}, Valor{"1234.5", 123450}, Valor{"-10", -1000},
                           Valor{"0,07", 7}, Valor{"1234,56", 123456}})
        EXPECT_EQ(lerValorCents(QString::fromUtf8(v.texto), "Saldo"), v.cents) << v.texto;
    // Refused rather than guessed at: a comma before the dot, three digits after the comma,
    // letters, dots that group no thousands, and an empty text, which is not taken as zero.
    for (const char* ruim : {"1,234.56", "12,345", "abc", "1.2.3", ""})
        EXPECT_THROW(lerValorCents(QString::fromUtf8(ruim), "Saldo"), ErroCriterio) << ruim;

    CriteriosFluxo c = CriteriosFluxo::padrao(QDate(2026, 12, 15), 1);
    EXPECT_NO_THROW(validaCriterios(c));
    c.dataFinal = c.dataInicial;  // a one-day period is fine
    EXPECT_NO_THROW(validaCriterios(c));
    c.dataFinal = c.dataInicial.addDays(-1);
    try {
        validaCriterios(c);
        ADD_FAILURE() << "accepted";
    } catch (const ErroCriterio& e) {
        EXPECT_EQ(e.mensagem(),
                  "Período inválido: a data final (14/12/2026) é anterior à data "
                  "inicial (15/12/2026).");
    }
    c = CriteriosFluxo::padrao(QDate(2026, 12, 15), 1);
    c.dataBase = QDate();
    EXPECT_THROW(validaCriterios(c), ErroCriterio);
}

TEST(Criterios, LayoutByFormatAndPendingSetting) {
    EXPECT_EQ(escolheLayout(Formato::Sintetico, 1), Layout::ppReport2);
    // Of the settings tried only 1 picks ppReport2; 2 and -1 fall back to ppReport1 just as 0
    // does.
    for (int s : {0, 2, -1}) EXPECT_EQ(escolheLayout(Formato::Sintetico, s), Layout::ppReport1);
    for (int s : {0, 1}) EXPECT_EQ(escolheLayout(Formato::Analitico, s), Layout::ppReport3);
}

TEST(Criterios, GravaListaEmpresasWritesKey2AndStopsAtABadLine) {
    FLUXO_REQUIRE_DB();
    Bound b;
    // The row (2, 99) is an old list that the first call must replace, and (3, 1) belongs to
    // another key and must outlive all the calls. Companies 4, 5 and 12 exist; 98 and 99 do not.
    b.tdb.exec(
        "insert into kelvo.clausula_in (chave, numero) values (2, 99), (3, 1);"
        "insert into kelvo_fis.empresa (codigo_empresa, razao_social)"
        " values (4, 'D'), (5, 'E'), (12, 'L')");
    GravaListaEmpresas(" 12\n\n5\n12\n");
    EXPECT_EQ(b.lista(), QStringList({"5", "12", "12"}));
    EXPECT_THROW(GravaListaEmpresas("4\n12a\n6"), ErroCriterio);
    EXPECT_EQ(b.lista(), QStringList({"4"}));  // the lines before the bad one
    // codes of no company: refused, naming each, after the list is written
    try {
        // The message gives each unknown code once and in ascending order, although the memo has
        // 99, 98, 99. The table keeps all four codes, so a caller that catches the error must not
        // assume the old list is still there.
        GravaListaEmpresas("5\n99\n98\n99");
        ADD_FAILURE() << "no error for companies that do not exist";
    } catch (const ErroCriterio& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "As empresas 98, 99 da lista de empresas não estão cadastradas ou não são "
                  "permitidas para o usuário.");
    }
    EXPECT_EQ(b.lista(), QStringList({"5", "98", "99", "99"}));
    // A memo of blanks only is a valid empty list: nothing is thrown and the previous codes are
    // removed.
    GravaListaEmpresas("  \n ");
    EXPECT_TRUE(b.lista().isEmpty());
    // other keys are left alone
    EXPECT_EQ(b.tdb.scalar("select count(*) from kelvo.clausula_in where chave = 3"), "1");
}

// A long company list goes in one statement (one transaction for all its rows), in the memo's
// order; a bad line still leaves the codes before it.
TEST(Criterios, GravaListaEmpresasWritesALongListInOneStatement) {
    FLUXO_REQUIRE_DB();
    Bound b;
    b.tdb.exec(
        "insert into kelvo_fis.empresa (codigo_empresa, razao_social)"
        " select g * 3, 'E' || g from generate_series(1, 10000) g");
    QStringList linhas;
    // The codes go in descending, 30000 down to 3, so that the memo's order differs from the
    // numeric one and a sorted write would show.
    for (int i = 10000; i >= 1; --i) linhas << QString::number(i * 3);
    GravaListaEmpresas(linhas.join(QStringLiteral("\r\n")));
    // xmin is the id of the transaction that inserted a row, so one distinct value over 10000 rows
    // means that they all came from a single transaction.
    EXPECT_EQ(b.tdb.rows("select count(*), count(distinct xmin::text), min(numero), max(numero)"
                         " from kelvo.clausula_in_dados where chave = 2"),
              QStringList({"10000|1|3|30000"}));
    // In order of id every code must be greater than the next one. The last row has no next, so
    // its comparison is null and bool_and skips it.
    EXPECT_EQ(b.tdb.scalar("select bool_and(numero > proximo) from (select numero, lead(numero)"
                           " over (order by id) proximo from kelvo.clausula_in_dados) x"),
              "t");
    // Position 5000 held (10000 - 5000) * 3 = 15000. The 5000 positions before it run from 30000
    // down to 5001 * 3 = 15003, the minimum expected below. Lines are joined by LF here and by CR
    // LF above, so both endings are read.
    linhas[5000] = QStringLiteral("x");
    EXPECT_THROW(GravaListaEmpresas(linhas.join(QLatin1Char('\n'))), ErroCriterio);
    EXPECT_EQ(b.tdb.rows("select count(*), min(numero) from kelvo.clausula_in where chave = 2"),
              QStringList({"5000|15003"}));
}

TEST(Criterios, PendingSettingOfTheLocalOrCurrentCompany) {
    FLUXO_REQUIRE_DB();
    Bound b;
    // Company 1 has the setting on, 2 has it off and 3 has no row at all. Making 1 the current
    // company is what gives the argument 0 its answer of 1.
    b.tdb.exec(
        "insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (1, 'A'), (2, 'B'),"
        " (3, 'C');"
        "insert into kelvo_fin.parametros (codigo_empresa, incluir_titulo_pendente_fluxo) values"
        " (1, 1), (2, 0);"
        "select pkg_kelvo.set_empresa(1)");
    EXPECT_EQ(lerIncluirTituloPendenteFluxo(0), 1);  // all: the current company's setting
    EXPECT_EQ(lerIncluirTituloPendenteFluxo(2), 0);
    EXPECT_EQ(lerIncluirTituloPendenteFluxo(3), 0);  // no row
}

TEST(AlertaSaldo, FirstDayBelowZeroAndTheLowestPoint) {
    struct Caso {
        const char* nome;
        QList<QPair<QString, qint64>> dias;
        QString texto;
    } casos[] = {
        {"positive throughout, zero included",
         {{"VENCIDOS", 5000}, {"16/12/2026", 0}, {"17/12/2026", 100}},
         "Saldo Atual sem valores negativos no período."},
        {"nothing to show", {}, "Saldo Atual sem valores negativos no período."},
        {"below zero, back above, lower again",
         {{"15/12/2026", 10000},
          {"16/12/2026", -20000},
          {"18/12/2026", 30000},
          {"21/12/2026", -40000},
          {"22/12/2026", -40000}},
         "Saldo Atual negativo a partir de 16/12/2026; menor saldo -400,00 em 21/12/2026."},
        {"an overdue class first",
         {{"VENCIDOS", -123456789}, {"16/12/2026", -5}},
         "Saldo Atual negativo a partir de VENCIDOS; menor saldo -1.234.567,89 em VENCIDOS."},
        // a footer laid out again on the next page counts once, with its first figure
        {"a day seen again",
         {{"16/12/2026", 100}, {"16/12/2026", -900}, {"17/12/2026", 50}},
         "Saldo Atual sem valores negativos no período."},
    };
    AlertaSaldo a;
    for (const Caso& c : casos) {
        // One object serves all the cases, so reinicia must forget the days seen and the lowest
        // point; 16/12/2026 returns in several cases and would otherwise be taken as a repeat.
        a.reinicia();
        // In the third case -200,00 on 16/12 fixes the starting day, and the 300,00 after it does
        // not undo that. The low of -400,00 is first met on 21/12, and the equal figure of 22/12
        // does not replace it.
        for (const auto& [dia, saldo] : c.dias) a.registra(dia, core::Decimal::fromCents(saldo));
        EXPECT_EQ(a.texto(), c.texto) << c.nome;
    }
}

TEST(SaldoAnalitico, WorkedExampleAndFootersLaidOutAgain) {
    using test::dinheiro;
    SaldoAnalitico s;
    s.iniciaExecucao();
    s.iniciaGeracao();
    s.primeiraLinha(dinheiro("1000.00"));  // from the statement's first row
    s.primeiraLinha(dinheiro("9.99"));     // other pipelines' first rows take nothing
    SomasGrupo vencidos;
    vencidos.receita = dinheiro("200");
    vencidos.despesa = dinheiro("50");
    // The day's movement is the receita less the despesa and pecuarista sums: 0 - 400 - 100 =
    // -500. The 30 pending is left out.
    SomasGrupo dia;
    dia.despesa = dinheiro("400");
    dia.pecuarista = dinheiro("100");
    dia.pendente = dinheiro("30");  // pending approval changes no balance

    // 200 - 50 = 150 for the group, and 1000 + 150 = 1150 becomes the previous balance of the next
    // one.
    const SaldosGrupo a = s.fechaGrupo("VENCIDOS", vencidos);
    EXPECT_EQ(std::tuple(a.anterior, a.dia, a.atual, a.repetido),
              std::tuple(dinheiro("1000"), dinheiro("150"), dinheiro("1150"), false));
    // the footer moved to the next page: same balances, nothing advances
    const SaldosGrupo a2 = s.fechaGrupo("VENCIDOS", vencidos);
    EXPECT_EQ(std::tuple(a2.anterior, a2.dia, a2.atual, a2.repetido),
              std::tuple(dinheiro("1000"), dinheiro("150"), dinheiro("1150"), true));
    const SaldosGrupo b = s.fechaGrupo("16/12/2026", dia);
    EXPECT_EQ(std::tuple(b.anterior, b.dia, b.atual),
              std::tuple(dinheiro("1150"), dinheiro("-500"), dinheiro("650")));

    // a second generation in the same run (printing from the preview) starts again from the
    // opening balance taken at the first row and shows the same figures
    s.iniciaGeracao();
    EXPECT_EQ(s.vSaldoInicial(), dinheiro("1000"));
    s.primeiraLinha(dinheiro("1000.00"));
    const SaldosGrupo a3 = s.fechaGrupo("VENCIDOS", vencidos);
    const SaldosGrupo b3 = s.fechaGrupo("16/12/2026", dia);
    EXPECT_EQ(std::tuple(a3.anterior, a3.dia, a3.atual),
              std::tuple(dinheiro("1000"), dinheiro("150"), dinheiro("1150")));
    EXPECT_EQ(std::tuple(b3.anterior, b3.dia, b3.atual),
              std::tuple(dinheiro("1150"), dinheiro("-500"), dinheiro("650")));

    // a new run starts afresh, from nothing until its first row; an empty label is totalled
    // like any other
    s.iniciaExecucao();
    s.iniciaGeracao();
    EXPECT_TRUE(s.vSaldoInicial().isZero());
    s.primeiraLinha(dinheiro("5.00"));
    EXPECT_EQ(s.fechaGrupo("", dia).anterior, dinheiro("5"));
    EXPECT_TRUE(s.jaTotalizado(""));
    EXPECT_FALSE(s.jaTotalizado("VENCIDOS"));
}

TEST(LinhasRelatorio, AnalyticCsvCarriesTheBalancesAndCanonicalValues) {
    FLUXO_REQUIRE_DB();
    Bound b;
    access::Query q;
    // the worked example as the analytic statement delivers it
    q.setSqlText(
        "select * from (values "
        " ('01', 1, 'VENCIDOS', date '2026-12-01', 'NF 1, série 2', 'Cliente \"A\"', 200.00,"
        "   0.00, 0.00, 0.00, 0.00, 0.00, 1000.00),"
        " ('03', 1, 'VENCIDOS', date '2026-12-02', 'D 7', 'Fornecedor', 0.00, 50.00, 0.00,"
        "   0.00, 0.00, 0.00, 1000.00),"
        " ('03', 3, '16/12/2026', date '2026-12-16', 'D 8', 'Fornecedor', 0.00, 400.00, 0.00,"
        "   0.00, 0.00, 0.00, 1000.00),"
        " ('05', 3, '16/12/2026', date '2026-12-16', 'P 1', 'Pecuarista', 0.00, 0.00, 100.00,"
        "   0.00, 0.00, 0.00, 1000.00),"
        " ('07', 3, '16/12/2026', date '2026-12-16', 'D 9', 'Fornecedor', 0.00, 0.00, 0.00,"
        "   0.00, 0.00, 30.00, 1000.00)"
        ") v(TIPO_LANCAMENTO, ordem, descricao_data, data, documento, nome_entidade,"
        " valor_receita, valor_despesa, valor_pecuarista, valor_comissao, valor_frete,"
        " valor_despesa_pendente, p_saldo_inicial)");
    q.open();
    // Each line carries the balances of its whole date group, so the group's sums must be known
    // before its first line is complete: the first VENCIDOS line already has 150.00, though the
    // expense of 50.00 is only in the second row.
    const LinhasRelatorio l = linhasAnaliticas(q);
    const QStringList csv = QString::fromUtf8(textoCsv(l)).split('\n');
    EXPECT_EQ(csv.value(0),
              "tipo_lancamento,ordem,descricao_data,data,documento,nome_entidade,valor_receita,"
              "valor_despesa,valor_pecuarista,valor_comissao,valor_frete,valor_despesa_pendente,"
              "p_saldo_inicial,saldo_anterior,saldo_dia,saldo_atual");
    // A field with a comma or a quote is put in quotes and its inner quotes are doubled. Amounts
    // have a dot, two decimals and no thousands mark.
    EXPECT_EQ(csv.value(1),
              "01,1,VENCIDOS,2026-12-01,\"NF 1, série 2\",\"Cliente \"\"A\"\"\",200.00,0.00,0.00,"
              "0.00,0.00,0.00,1000.00,1000.00,150.00,1150.00");
    EXPECT_TRUE(csv.value(2).endsWith(",1000.00,150.00,1150.00"));
    // A day's label is written as an ISO date, while VENCIDOS stays as text. The balance counts
    // the 100.00 of the P 1 row too: -400 - 100 = -500, and 1150 - 500 = 650.
    EXPECT_EQ(csv.value(3),
              "03,3,2026-12-16,2026-12-16,D 8,Fornecedor,0.00,400.00,0.00,0.00,0.00,0.00,1000.00,"
              "1150.00,-500.00,650.00");
    EXPECT_TRUE(
        csv.value(5).startsWith("07,3,2026-12-16,2026-12-16,D 9,Fornecedor,0.00,0.00,"
                                "0.00,0.00,0.00,30.00,"));
    EXPECT_TRUE(csv.value(5).endsWith(",1150.00,-500.00,650.00"));
    EXPECT_EQ(csv.size(), 7);  // header, five lines, the empty text after the last LF

    QTemporaryDir dir;
    EXPECT_THROW(escreveCsv(l, dir.filePath("no/such/folder/x.csv")), std::runtime_error);
}

// A pipeline narrowed to a drill-down's date groups and then given every row again (the next
// run of the same report) reads from the first row, not from where the narrowed run began.
TEST(QueryPipeline, EveryRowAgainAfterARunReadsFromTheFirst) {
    FLUXO_REQUIRE_DB();
    Bound b;
    access::Query q;
    q.setSqlText(
        "select * from (values ('VENCIDOS', 1), ('16/12/2026', 2), ('16/12/2026', 3),"
        " ('A VENCER', 4)) v(descricao_data, n)");
    q.open();
    report::QueryPipeline p(q);
    // The run is the two adjacent rows with this label, the second and third of the statement; the
    // pipeline numbers them from 0, so value(0, 1) is 2.
    p.selectRun("descricao_data", QVariant(QStringLiteral("16/12/2026")));
    ASSERT_EQ(p.rowCount(), 2);
    EXPECT_EQ(p.value(0, 1).toInt(), 2);
    p.selectAll();
    ASSERT_EQ(p.rowCount(), 4);
    // If the start of the narrowed run were kept, row 0 would still give 2 and row 3 would lie
    // past the last of the four rows.
    EXPECT_EQ(p.value(0, 1).toInt(), 1);
    EXPECT_EQ(p.value(3, 1).toInt(), 4);
}
