/*
 * Checks how a search turns a field, an operator, a typed value and a case option into a WHERE
 * line plus a separately bound value, and how that line and a sort are placed in a statement. The
 * tests named TextoPesquisa compare the produced text and need no database. Those named
 * TextoPesquisaDb run the same pieces over the seven companies of SearchDb: the statement is
 * prepared, the condition added, the value bound, and the codes found are compared with the
 * expected ones.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "Fixture.h"
#include "access/Query.h"
#include "search/TextoPesquisa.h"

using namespace fluxo::search;
using fluxo::access::Query;
using fluxo::test::SearchDb;

namespace {

// Codes found by one search over the companies, run the way the dialogs run it.
QSet<int> busca(const QString& campo, bool texto, const QString& op, const QString& valor,
                Caixa caixa,
                const QString& sql =
                    QStringLiteral("select codigo_empresa, razao_social from kelvo_fis.empresa")) {
    // The WHERE line carries just a placeholder, so p.valor has to be bound before the query
    // opens.
    const Pesquisa p = montaPesquisa(campo, texto, op, valor, caixa);
    Query q;
    q.setSql(aplicaClausulaWhere(textoPesquisaGlobal2(sql), p.linhaWhere));
    // Bound as text even when the column is a number; the parameter arrives with the WHERE line,
    // so setSql comes first.
    q.paramByName(kParametroValor).setText(p.valor);
    q.open();
    QSet<int> r;
    // A set ignores row order, which the statement does not fix, and stays empty when nothing
    // matches.
    for (q.first(); !q.eof(); q.next()) r << int(q.field(0).asInteger());
    return r;
}

}  // namespace

TEST(TextoPesquisa, ConditionKeepsValueOutOfTheText) {
    struct Caso {
        QString op, valor, texto, ligado;
    };
    // Spaces around the value are trimmed, and the LIKE operators add the percent signs to the
    // value, not to the SQL. A backslash is doubled there because LIKE reads it as an escape: a\b
    // is bound as %a\\b%. Quotes pass through unchanged, since the value never becomes part of a
    // literal.
    const QList<Caso> casos = {
        {"Iniciado", " ab ", "LIKE :pesquisa_valor ", "ab%"},
        {"Finalizado", "ab", "LIKE :pesquisa_valor ", "%ab"},
        {"Contendo", "a\\b", "LIKE :pesquisa_valor ", "%a\\\\b%"},
        {"=", " O'B ", "= :pesquisa_valor ", "O'B"},
        {"<", "5", "< :pesquisa_valor ", "5"},
        {"<=", "5", "<= :pesquisa_valor ", "5"},
        {">", "5", "> :pesquisa_valor ", "5"},
        {">=", "5", ">= :pesquisa_valor ", "5"},
        {"<>", "x'; --", "<> :pesquisa_valor ", "x'; --"},
    };
    for (const Caso& c : casos) {
        const Condicao p = Predicado(c.op, c.valor);
        EXPECT_EQ(p.texto, c.texto) << c.op.toStdString();
        EXPECT_EQ(p.valor, c.ligado) << c.op.toStdString();
    }
    // The operator does become SQL text and cannot be bound, so one outside the known list is
    // refused with an exception.
    EXPECT_THROW(Predicado(QStringLiteral("= 1 OR"), QStringLiteral("x")), std::invalid_argument);
}

TEST(TextoPesquisa, CaseOptionsAndColumnExpression) {
    // only a-z / A-Z change; accented letters stay as typed
    EXPECT_EQ(valorPorCaixa(QStringLiteral("açaí Ok"), Caixa::Maiusculas),
              QStringLiteral("AçAí OK"));
    EXPECT_EQ(valorPorCaixa(QStringLiteral("ÁGUA Ok"), Caixa::Minusculas),
              QStringLiteral("Água ok"));
    EXPECT_EQ(valorPorCaixa(QStringLiteral("Ok"), Caixa::Identico), QStringLiteral("Ok"));

    // With a case option the column is folded by the server and the value by valorPorCaixa, so
    // both sides must change the same way to match.
    EXPECT_EQ(
        montaPesquisa("RAZAO_SOCIAL", true, "Contendo", "frigo", Caixa::Maiusculas).linhaWhere,
        "WHERE Upper(\"RAZAO_SOCIAL\") LIKE :pesquisa_valor ");
    EXPECT_EQ(montaPesquisa("nome", true, "=", "x", Caixa::Minusculas).linhaWhere,
              "WHERE Lower(\"nome\") = :pesquisa_valor ");
    // An ordering test on a number column gets no cast: compared as text, 10 would sort before 5.
    EXPECT_EQ(montaPesquisa("código", false, "<", "5", Caixa::Identico).linhaWhere,
              "WHERE \"código\" < :pesquisa_valor ");
    // LIKE works on text, so a number column is cast for it even without a case option.
    EXPECT_EQ(montaPesquisa("código", false, "Iniciado", "5", Caixa::Identico).linhaWhere,
              "WHERE CAST(\"código\" AS text) LIKE :pesquisa_valor ");
    // Upper needs text as well, hence the cast with a plain equals. The quote inside the name is
    // doubled, which keeps a"b a single quoted identifier.
    EXPECT_EQ(montaPesquisa("a\"b", false, "=", "5", Caixa::Maiusculas).linhaWhere,
              "WHERE Upper(CAST(\"a\"\"b\" AS text)) = :pesquisa_valor ");
}

TEST(TextoPesquisa, MarkersReplaceTheEarlierConditionAndSort) {
    // The order field is trimmed before quoting. The first four lines wrap the caller's statement,
    // so mid(4) below starts at the WHERE marker.
    QStringList t = textoMultiplaSelecao(QStringLiteral("select 1 a"), QStringLiteral(" a "));
    EXPECT_EQ(t, QStringList({"SELECT 0 SEL, V.* FROM (", "SELECT * FROM (", "select 1 a", ") C) V",
                              kMarcaWhere, kMarcaOrderBy, "ORDER BY V.\"a\""}));
    t = aplicaClausulaWhere(t, QStringLiteral("WHERE 1"));
    t = aplicaClausulaWhere(t, QStringLiteral("WHERE 2"));
    // The second condition took the place of the first, while the order marker and the line after
    // it stayed.
    EXPECT_EQ(t.mid(4), QStringList({kMarcaWhere, "WHERE 2", kMarcaOrderBy, "ORDER BY V.\"a\""}));

    // a sort keeps the condition and replaces only the tail
    t = ordenaPorColuna(t, QStringLiteral("b\"c"));
    t = ordenaPorColuna(t, QStringLiteral("d"));
    EXPECT_EQ(t.mid(4), QStringList({kMarcaWhere, "WHERE 2", kMarcaOrderBy, "ORDER BY \"d\""}));
    // a text without markers keeps all its lines
    EXPECT_EQ(ordenaPorColuna({"select 1"}, "x"),
              QStringList({"select 1", kMarcaWhere, kMarcaOrderBy, "ORDER BY \"x\""}));
    // no order line for a blank order field
    EXPECT_EQ(textoPesquisaGlobal5("s", "  ").size(), 5);
}

TEST(TextoPesquisa, ToggledSortAscendingDescendingAscending) {
    // Each pass feeds its own result back in, as repeated clicks on one column heading would.
    QString t = QStringLiteral("select * from x where a = 1");
    const QStringList fins = {" where a = 1 order by \"nome\" ASC /* ORDER ASC */",
                              " where a = 1 order by \"nome\" DESC /* ORDER DESC */",
                              " where a = 1 order by \"nome\" ASC /* ORDER ASC */"};
    for (const QString& fim : fins) {
        t = ordenaAlternando(juntaLinhas({t}), QStringLiteral("nome"));
        EXPECT_TRUE(t.startsWith("select * from x ")) << t.toStdString();
        EXPECT_TRUE(t.endsWith(fim)) << t.toStdString();
        // A single order by shows that the earlier clause was replaced, not added to.
        EXPECT_EQ(t.count("order by"), 1);
    }
    // another column starts ascending
    EXPECT_TRUE(ordenaAlternando(juntaLinhas({t}), "cod").endsWith("\"cod\" ASC /* ORDER ASC */"));

    // an order naming exactly the clicked column is dropped; the next click sorts ascending
    t = ordenaAlternando(juntaLinhas({"select * from x", "order by \"nome\""}), "nome");
    // The order line is gone, and the statement keeps the CRLF that ends its line; this text is
    // the input of the next call.
    EXPECT_EQ(t, "select * from x\r\n");
    t = ordenaAlternando(juntaLinhas({t}), "nome");
    EXPECT_TRUE(t.endsWith(" order by \"nome\" ASC /* ORDER ASC */"));
}

// The word is trimmed, put in upper case and its backslashes doubled before the percent signs go
// on. An empty word gives %%, which matches any text that is not null.
TEST(TextoPesquisa, WordSearchPattern) {
    EXPECT_EQ(padraoWordSearch(" ab\\c ", ModoPesquisa::Conteudo), "%AB\\\\C%");
    EXPECT_EQ(padraoWordSearch("ab", ModoPesquisa::IniciadoPor), "AB%");
    EXPECT_EQ(padraoWordSearch("ab", ModoPesquisa::FinalizadoPor), "%AB");
    EXPECT_EQ(padraoWordSearch("", ModoPesquisa::Conteudo), "%%");
}

TEST(TextoPesquisaDb, EachOperatorOnTextAndNumberColumns) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    struct Caso {
        QString campo;
        bool texto;
        QString op, valor;
        Caixa caixa;
        QSet<int> esperado;
    };
    // Case decides several rows: Ltda as typed ends companies 3 and 6, while folding to lower case
    // also brings in 4 and 7, stored as ltda. Likewise carnes finds ALFA CARNES only when folded
    // to upper case.
    const QList<Caso> casos = {
        {"razao_social", true, "Iniciado", "Beta", Caixa::Identico, {2}},
        {"razao_social", true, "Finalizado", "Ltda", Caixa::Identico, {3, 6}},
        {"razao_social", true, "Contendo", "CARNES", Caixa::Identico, {1}},
        {"razao_social", true, "=", "ALFA CARNES", Caixa::Identico, {1}},
        {"codigo_empresa", false, "<", "3", Caixa::Identico, {1, 2}},
        {"codigo_empresa", false, "<=", "3", Caixa::Identico, {1, 2, 3}},
        {"codigo_empresa", false, ">", "6", Caixa::Identico, {7}},
        {"codigo_empresa", false, ">=", " 6 ", Caixa::Identico, {6, 7}},
        {"codigo_empresa", false, "<>", "1", Caixa::Identico, {2, 3, 4, 5, 6, 7}},
        // case options
        {"razao_social", true, "Contendo", "carnes", Caixa::Maiusculas, {1}},
        {"razao_social", true, "Contendo", "carnes", Caixa::Identico, {}},
        {"razao_social", true, "Iniciado", "BETA", Caixa::Minusculas, {2}},
        {"razao_social", true, "Finalizado", "LTDA", Caixa::Minusculas, {3, 4, 6, 7}},
        {"codigo_empresa", false, "Contendo", "4", Caixa::Maiusculas, {4}},
        {"codigo_empresa", false, "Iniciado", "4", Caixa::Identico, {4}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(busca(c.campo, c.texto, c.op, c.valor, c.caixa), c.esperado)
            << c.op.toStdString() << " " << c.valor.toStdString();
}

TEST(TextoPesquisaDb, HostileValuesAreSearchedLiterally) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    struct Caso {
        QString op, valor;
        QSet<int> esperado;
    };
    const QList<Caso> casos = {
        {"=", "O'Brien Ltda", {3}},
        {"Contendo", "'Brien", {3}},
        {"=", "C:\\dados\\ltda", {4}},
        {"Contendo", "\\dados\\", {4}},
        {"=", "Gama; DROP TABLE kelvo_fis.empresa; --", {5}},
        {"Contendo", "; DROP", {5}},
        {"=", "Delta :x /* nota */ Ltda", {6}},
        {"Contendo", ":x /*", {6}},
        {"Contendo", "' OR '1'='1", {}},
        {"=", "x' OR 1=1 --", {}},
        {"Contendo", "*/", {6}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(busca("razao_social", true, c.op, c.valor, Caixa::Identico), c.esperado)
            << c.valor.toStdString();
    // The table still exists with its seven rows after values holding DROP TABLE were searched.
    EXPECT_EQ(f.empresas(), 7);

    // a field name with a double quote stays one identifier
    const QString sql = QStringLiteral(
        "select codigo_empresa as \"cod\"\"igo\", razao_social from kelvo_fis.empresa");
    // The field is given as cod"igo, and its quote must be doubled in the WHERE line to name the
    // alias written "cod""igo" in the statement.
    EXPECT_EQ(busca("cod\"igo", false, "=", "5", Caixa::Identico, sql), QSet<int>({5}));
}

TEST(TextoPesquisaDb, CallerStatementFollowsTheColonRuleOfTheAccessLayer) {
    FLUXO_REQUIRE_DB();
    SearchDb f;
    // "::" is a literal colon (here an array slice); the search adds only its own parameter
    const QString sql = QStringLiteral(
        "select codigo_empresa, (string_to_array(razao_social, ' '))[1::1] as primeira "
        "from kelvo_fis.empresa");
    const Pesquisa p = montaPesquisa("codigo_empresa", false, "=", "3", Caixa::Identico);
    Query q;
    q.setSql(aplicaClausulaWhere(textoPesquisaGlobal2(sql), p.linhaWhere));
    q.paramByName(kParametroValor).setText(p.valor);
    q.open();
    // Stops the test here if the row is absent, because the next line reads a field of it.
    ASSERT_EQ(q.recordCount(), 1);
    // O'Brien Ltda splits at the space into two elements, and the slice from 1 to 1 keeps the
    // first, shown in array notation.
    EXPECT_EQ(q.field(1).asString(), "{O'Brien}");

    // a name of the caller's own that nobody binds is refused, never sent as null
    q.setSql(aplicaClausulaWhere(
        textoPesquisaGlobal2("select codigo_empresa from kelvo_fis.empresa where ativo = :x"),
        p.linhaWhere));
    // The search's own parameter is bound, which leaves :x as the only one without a value.
    q.paramByName(kParametroValor).setText(p.valor);
    EXPECT_THROW(q.open(), fluxo::access::DatabaseError);
}
