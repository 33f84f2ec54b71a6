// "Previsto x Realizado" worked by hand, without the database: a day that came in exactly (to a
// cent), one that slipped to the next day, one that never came, a bank fee only the realized
// has, a column never realized; the WAPE and "Acurácia" of each column and overall, rounded once;
// the two running balances.
#include <gtest/gtest.h>

#include "cashflow/ComparacaoPrevistoRealizado.h"
#include "cashflow/FluxoCaixaCriterios.h"
#include "support/Dinheiro.h"

using namespace fluxo;
using namespace fluxo::cashflow;
using core::Decimal;
using test::dinheiro;

namespace {

QDate dia(int d) {
    return QDate(2026, 12, d);
}

// Period 15/12 .. 18/12; forecast opening balance 1 000,00, realized 900,00.
//   RECEBER     15/12 forecast 100,00, realized 103,00 (came in, 3,00 more)
//               17/12 forecast 200,00, never came
//   PAGAR       16/12 forecast 50,00, paid on 17/12 (slipped a day)
//   PECUARISTA  16/12 forecast 40,00, never paid (nothing realized in the column)
//   COMISSÕES   15/12 forecast 300,00, paid 299,99
//   FRETE       15/12 forecast 876,55, paid 1 000,00
//   OUTROS      18/12 a bank fee of 10,00 (realized only)
//   PENDENTE    18/12 forecast 30,00 (awaiting approval: not compared)
// A forecast line of 14/12 lies outside the period.
EntradaComparacao exemplo() {
    EntradaComparacao e;
    e.de = dia(15);
    e.ate = dia(18);
    e.saldoInicialPrevisto = dinheiro("1000");
    e.saldoInicialRealizado = dinheiro("900");
    e.previsto = {{dia(15), "RECEBER", dinheiro("60")},    {dia(15), "RECEBER", dinheiro("40")},
                  {dia(17), "RECEBER", dinheiro("200")},   {dia(16), "PAGAR", dinheiro("50")},
                  {dia(16), "PECUARISTA", dinheiro("40")}, {dia(15), "COMISSÕES", dinheiro("300")},
                  {dia(15), "FRETE", dinheiro("876.55")},  {dia(18), "PENDENTE", dinheiro("30")},
                  {dia(14), "RECEBER", dinheiro("999")}};
    e.realizado = {{dia(15), "RECEBER", dinheiro("103")},
                   {dia(17), "PAGAR", dinheiro("50")},
                   {dia(15), "COMISSÕES", dinheiro("299.99")},
                   {dia(15), "FRETE", dinheiro("1000")},
                   {dia(18), "OUTROS", dinheiro("-10")}};
    return e;
}

QString pct(const std::optional<Decimal>& p) {
    return p ? p->toString(2) : QStringLiteral("vazio");
}

struct CasoCelula {
    int dia;
    const char* coluna;
    const char* previsto;
    const char* realizado;
    const char* diferenca;
    const char* percentual;  // "vazio": none
};

}  // namespace

TEST(ComparacaoPrevistoRealizado, EachDayAndColumnByHand) {
    const ComparacaoPrevistoRealizado c(exemplo());
    ASSERT_EQ(c.dias().size(), 4);
    const CasoCelula casos[] = {
        {15, "RECEBER", "100.00", "103.00", "3.00", "3.00"},      // came in, a little more
        {17, "RECEBER", "200.00", "0.00", "-200.00", "-100.00"},  // never came
        {16, "PAGAR", "50.00", "0.00", "-50.00", "-100.00"},      // slipped ...
        {17, "PAGAR", "0.00", "50.00", "50.00", "vazio"},         // ... to the next day
        {16, "PECUARISTA", "40.00", "0.00", "-40.00", "-100.00"},
        {15, "COMISSÕES", "300.00", "299.99", "-0.01", "0.00"},  // -0.0033 %
        {15, "FRETE", "876.55", "1000.00", "123.45", "14.08"},   // 14.0836 %
        {18, "OUTROS", "0.00", "-10.00", "-10.00", "vazio"},     // the forecast has none
        {18, "RECEBER", "0.00", "0.00", "0.00", "vazio"},        // nothing either way
    };
    for (const CasoCelula& k : casos) {
        SCOPED_TRACE(QStringLiteral("%1/12 %2").arg(k.dia).arg(k.coluna).toStdString());
        const int col = int(ComparacaoPrevistoRealizado::colunas().indexOf(k.coluna));
        ASSERT_GE(col, 0);
        const CelulaComparacao& x = c.dias()[k.dia - 15].colunas[col];
        EXPECT_EQ(x.previsto.toString(2), k.previsto);
        EXPECT_EQ(x.realizado.toString(2), k.realizado);
        EXPECT_EQ(x.diferenca.toString(2), k.diferenca);
        EXPECT_EQ(pct(x.diferencaPercentual), k.percentual);
    }
}

// WAPE = Σ|realizado − previsto| / Σ|realizado| × 100 over the days, "Acurácia" = max(0, 100 −
// WAPE), both from the exact sums and rounded once (FRETE: 123,45 / 1 000,00 = 12,345 % gives
// 12,35 and 87,655 % gives 87,66, not 100 − 12,35).
TEST(ComparacaoPrevistoRealizado, WapeAndAccuracyPerColumnAndOverall) {
    const ComparacaoPrevistoRealizado c(exemplo());
    struct {
        const char* coluna;
        const char* previsto;
        const char* realizado;
        const char* erroAbsoluto;
        const char* realizadoAbsoluto;
        const char* wape;
        const char* acuracia;
    } const casos[] = {
        // |3| + |-200| over 103: 197,087 %
        {"RECEBER", "300.00", "103.00", "203.00", "103.00", "197.09", "0.00"},
        // the slipped payment counts twice: 50 + 50 over 50
        {"PAGAR", "50.00", "50.00", "100.00", "50.00", "200.00", "0.00"},
        // nothing realized: no WAPE
        {"PECUARISTA", "40.00", "0.00", "40.00", "0.00", "vazio", "vazio"},
        // 0,01 over 299,99: 0,0033 % and 99,9967 %
        {"COMISSÕES", "300.00", "299.99", "0.01", "299.99", "0.00", "100.00"},
        {"FRETE", "876.55", "1000.00", "123.45", "1000.00", "12.35", "87.66"},
        {"OUTROS", "0.00", "-10.00", "10.00", "10.00", "100.00", "0.00"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.coluna);
        const TotalComparacao& t =
            c.totais()[ComparacaoPrevistoRealizado::colunas().indexOf(k.coluna)];
        EXPECT_EQ(t.soma.previsto.toString(2), k.previsto);
        EXPECT_EQ(t.soma.realizado.toString(2), k.realizado);
        EXPECT_EQ(t.soma.diferenca, t.soma.realizado - t.soma.previsto);
        EXPECT_EQ(t.erroAbsoluto.toString(2), k.erroAbsoluto);
        EXPECT_EQ(t.realizadoAbsoluto.toString(2), k.realizadoAbsoluto);
        EXPECT_EQ(pct(t.wape), k.wape);
        EXPECT_EQ(pct(t.acuracia), k.acuracia);
    }
    // every column and day: 476,46 over 1 462,99 = 32,567 %; 67,433 %
    EXPECT_EQ(c.geral().erroAbsoluto.toString(2), "476.46");
    EXPECT_EQ(c.geral().realizadoAbsoluto.toString(2), "1462.99");
    EXPECT_EQ(pct(c.geral().wape), "32.57");
    EXPECT_EQ(pct(c.geral().acuracia), "67.43");
    // PENDENTE and the day outside the period count nowhere
    EXPECT_EQ(c.geral().soma.previsto.toString(2), "1566.55");
}

TEST(ComparacaoPrevistoRealizado, RunningBalancesAndTheLinesForCsv) {
    const ComparacaoPrevistoRealizado c(exemplo());
    // net = RECEBER + OUTROS − PAGAR − PECUARISTA − COMISSÕES − FRETE
    const char* const previsto[] = {"-76.55", "-166.55", "33.45", "33.45"};
    const char* const realizado[] = {"-296.99", "-296.99", "-346.99", "-356.99"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.dias()[i].saldoPrevisto.toString(2), previsto[i]) << i;
        EXPECT_EQ(c.dias()[i].saldoRealizado.toString(2), realizado[i]) << i;
    }
    const LinhasRelatorio l = c.linhas();
    EXPECT_EQ(l.colunas.join(','),
              "dia,coluna,previsto,realizado,diferenca,diferenca_percentual,saldo_previsto,"
              "saldo_realizado");
    ASSERT_EQ(l.linhas.size(), 4 * 6);
    EXPECT_EQ(l.linhas[4].join(','), "2026-12-15,FRETE,876.55,1000.00,123.45,14.08,-76.55,-296.99");
    EXPECT_EQ(l.linhas[23].join(','), "2026-12-18,OUTROS,0.00,-10.00,-10.00,,33.45,-356.99");
    EXPECT_TRUE(textoCsv(l).startsWith("dia,coluna,previsto,"));
}

// Nothing realized at all (a period with no money moved yet): no WAPE, no accuracy, anywhere;
// a reversed period and an unknown column are refused.
TEST(ComparacaoPrevistoRealizado, NothingRealizedGivesNoWapeAndBadInputIsRefused) {
    EntradaComparacao e;
    e.de = e.ate = dia(15);
    e.previsto = {{dia(15), "RECEBER", dinheiro("10")}};
    const ComparacaoPrevistoRealizado c(e);
    EXPECT_FALSE(c.geral().wape);
    EXPECT_FALSE(c.geral().acuracia);
    for (const TotalComparacao& t : c.totais()) EXPECT_FALSE(t.wape);
    EXPECT_EQ(pct(c.totais()[0].soma.diferencaPercentual), "-100.00");

    e.ate = dia(14);
    EXPECT_THROW(ComparacaoPrevistoRealizado{e}, ErroCriterio);
    e.ate = dia(15);
    e.realizado = {{dia(15), "CAIXA", dinheiro("1")}};
    EXPECT_THROW(ComparacaoPrevistoRealizado{e}, ErroCriterio);
}

TEST(ComparacaoPrevistoRealizado, PercentagesRoundHalfAwayFromZeroFromTheCents) {
    struct {
        const char* numerador;
        const char* denominador;
        const char* esperado;
    } const casos[] = {
        {"1", "8", "12.50"},           {"123.45", "1000", "12.35"},
        {"-123.45", "1000", "-12.35"}, {"1", "-3", "33.33"},
        {"2", "3", "66.67"},           {"0.01", "300", "0.00"},
        {"5", "0", "vazio"},           {"1000000000", "0.01", "10000000000000.00"},
    };
    for (const auto& k : casos)
        EXPECT_EQ(pct(ComparacaoPrevistoRealizado::percentual(dinheiro(k.numerador),
                                                              dinheiro(k.denominador))),
                  k.esperado)
            << k.numerador << " / " << k.denominador;
}
