// The rules of the movement sources at their edges, in every statement that applies them:
// settlements on the base date, dates on the base date and on both ends of the period, rows that
// a filter leaves out compared on every column where they could leak, cost shares that are no
// whole percentages, and the cattle netting of the two runs (lines outside and inside the
// period) kept apart.
#include "cashflow/FluxoFixture.h"

namespace fluxo::test {

namespace {

// A receivable, a payable and a cheque received, each with a settlement on the base date
// (15/12, counts) and one the day after (does not).
void settledAroundTheBaseDate(FluxoFixture& f) {
    f.receber(1, "2026-12-16", "100");
    f.baixaReceber(1, "2026-12-15", "30");
    f.baixaReceber(1, "2026-12-16", "20");
    f.pagar(2, "2026-12-16", "100");
    f.exec(
        "INSERT INTO kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa, valor)"
        " VALUES (2, '2026-12-15', 40), (2, '2026-12-16', 10)");
    f.exec("INSERT INTO kelvo_fin.parametro_fluxo_caixa VALUES (1, 0)");
    f.chequeReceber(3, "2026-12-17", "50");
    f.exec(
        "INSERT INTO kelvo_fin.baixa_cheque_pre (sequencial_cheque_pre, data_baixa, valor)"
        " VALUES (3, '2026-12-15', 5), (3, '2026-12-16', 7)");
}

// Settlements changed after they were written: moved past the base date (R1 open again, 100),
// a value raised and another removed (R2: 200 - 60), one moved from R3 to R2 (R3 open 300, R2
// 40), a payable's moved onto the base date (P4: 400 - 100) and all of one removed (P5 500).
void settlementsChangedAfterwards(FluxoFixture& f) {
    f.receber(1, "2026-12-16", "100");
    f.baixaReceber(1, "2026-12-14", "30");
    f.receber(2, "2026-12-16", "200");
    f.baixaReceber(2, "2026-12-15", "50");
    f.baixaReceber(2, "2026-12-15", "20");
    f.receber(3, "2026-12-16", "300");
    f.baixaReceber(3, "2026-12-10", "100");
    f.pagar(4, "2026-12-16", "400");
    f.pagar(5, "2026-12-16", "500");
    f.exec(
        "INSERT INTO kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa, valor)"
        " VALUES (4, '2026-12-16', 100), (5, '2026-12-01', 50), (5, '2026-12-02', 25)");
    f.exec(R"(
        UPDATE kelvo_fin.baixa_titulo_receber SET data_baixa = '2026-12-16'
         WHERE sequencial_titulo_receber = 1;
        UPDATE kelvo_fin.baixa_titulo_receber SET valor = 60
         WHERE sequencial_titulo_receber = 2 AND valor = 50;
        DELETE FROM kelvo_fin.baixa_titulo_receber WHERE sequencial_titulo_receber = 2 AND valor = 20;
        UPDATE kelvo_fin.baixa_titulo_receber SET sequencial_titulo_receber = 2
         WHERE sequencial_titulo_receber = 3;
        UPDATE kelvo_fin.baixa_titulo_pagar SET data_baixa = '2026-12-15'
         WHERE sequencial_titulo_pagar = 4;
        DELETE FROM kelvo_fin.baixa_titulo_pagar WHERE sequencial_titulo_pagar = 5;
    )");
}

// Documents on the edges of the dates: issued on the base date (counts), due on the period's
// first and last days (count) and the day after its end (only the daily statement, which has no
// upper bound), due the day before its start (overdue up to 5 days).
void datesOnTheEdges(FluxoFixture& f) {
    f.receber(1, "2026-12-15", "1", "data_emissao = '2026-12-15'");
    f.receber(2, "2027-01-14", "2");
    f.receber(3, "2027-01-15", "4");
    f.pagar(4, "2027-01-14", "8", "data_emissao = '2026-12-15'");
    f.pagar(5, "2027-01-15", "16");
    f.pagar(6, "2026-12-14", "32");
}

// A rejected payable of 1 and one pending approval of 2, each with a cost row of an ordinary
// item and one of freight.
void rejectedAndPending(FluxoFixture& f) {
    f.pagar(1, "2026-12-16", "1", "situacao_aprovacao = 'R'");
    f.custo(1, 100, "0.5");
    f.custo(1, 192, "0.5");
    f.pagar(2, "2026-12-16", "2", "situacao_aprovacao = 'P'");
    f.custo(2, 100, "1");
    f.custo(2, 192, "1");
}

// A payable of 300 whose cost rows take a third and two thirds: 100 and 200, not 99 and 201.
void sharesOfThirds(FluxoFixture& f) {
    f.pagar(1, "2026-12-16", "300");
    f.custo(1, 100, "100");
    f.custo(1, 192, "200");
}

// Owner 500 with an advance of 50 and one order of 120 paid half on 14/12 (outside the period)
// and half on 16/12 (inside): each run nets the whole advance on its own, 60 - 50 on each day.
void cattleOnBothSidesOfThePeriodStart(FluxoFixture& f) {
    f.adiantamento(90, 500, "50");
    f.ordemGado(1, 500, "2026-12-10", "120", {{"2026-12-14", "50"}, {"2026-12-16", "50"}});
}

const QStringList kAnalytic = {"tipo_lancamento", "descricao_data",        "documento",
                               "valor_receita",   "valor_despesa",         "valor_pecuarista",
                               "valor_frete",     "valor_despesa_pendente"};
const QStringList kDaily = {"data",        "valor_receita",          "valor_despesa_bruta",
                            "valor_frete", "valor_despesa_pendente", "valor_pecuarista"};
const QStringList kSummary = {"grupo_empenho", "valor"};

std::vector<StatementCase> cases() {
    return {
        {"SettledOnTheBaseDateDaily",
         "Q_Relatorio",
         settledAroundTheBaseDate,
         kDaily,
         {"16/12/2026|70.00|60.00|0.00|0.00|0.00", "17/12/2026|45.00|0.00|0.00|0.00|0.00"}},
        {"SettledOnTheBaseDateAnalytic",
         "Q_RelatorioAnalitico",
         settledAroundTheBaseDate,
         kAnalytic,
         {"01|16/12/2026|TIT R1|70.00|0.00|0.00|0.00|0.00",
          "02|16/12/2026|TIT P2|0.00|60.00|0.00|0.00|0.00",
          "01|17/12/2026|CHE 3|45.00|0.00|0.00|0.00|0.00"}},
        {"SettledOnTheBaseDateWholeSummary",
         "Q_ResumoFinal",
         settledAroundTheBaseDate,
         kSummary,
         {"PAGAR|-60.00", "RECEBER|115.00"}},
        {"SettledOnTheBaseDateDaySummary",
         "Q_Resumo",
         [](FluxoFixture& f) {
             settledAroundTheBaseDate(f);
             f.dataResumo = QDate(2026, 12, 16);
         },
         kSummary,
         {"PAGAR|-60.00", "RECEBER|70.00"}},
        {"SettledOnTheDayAfterAnEarlierBaseDate",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             settledAroundTheBaseDate(f);
             f.criteria.dataBase = QDate(2026, 12, 14);
         },
         kDaily,
         {"16/12/2026|100.00|100.00|0.00|0.00|0.00", "17/12/2026|50.00|0.00|0.00|0.00|0.00"}},
        {"SettledOnTheDayBeforeALaterBaseDate",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             settledAroundTheBaseDate(f);
             f.criteria.dataBase = QDate(2026, 12, 16);
         },
         kAnalytic,
         {"01|16/12/2026|TIT R1|50.00|0.00|0.00|0.00|0.00",
          "02|16/12/2026|TIT P2|0.00|50.00|0.00|0.00|0.00",
          "01|17/12/2026|CHE 3|38.00|0.00|0.00|0.00|0.00"}},
        {"SettlementsChangedAfterwardsAnalytic",
         "Q_RelatorioAnalitico",
         settlementsChangedAfterwards,
         {"documento", "valor_receita", "valor_despesa"},
         {"TIT R1|100.00|0.00", "TIT R2|40.00|0.00", "TIT R3|300.00|0.00", "TIT P4|0.00|300.00",
          "TIT P5|0.00|500.00"}},
        {"SettlementsChangedAfterwardsDaily",
         "Q_Relatorio",
         settlementsChangedAfterwards,
         {"data", "valor_receita", "valor_despesa_bruta"},
         {"16/12/2026|440.00|800.00"}},
        {"DatesOnTheEdgesDaily",
         "Q_Relatorio",
         datesOnTheEdges,
         {"data", "valor_receita", "valor_despesa_bruta"},
         {"VENCIDOS|0.00|32.00", "15/12/2026|1.00|0.00", "14/01/2027|2.00|8.00",
          "A VENCER|4.00|16.00"}},
        {"DatesOnTheEdgesAnalytic",
         "Q_RelatorioAnalitico",
         datesOnTheEdges,
         {"descricao_data", "documento", "valor_receita", "valor_despesa"},
         {"VENCIDOS 5 DIAS|TIT P6|0.00|32.00", "15/12/2026|TIT R1|1.00|0.00",
          "14/01/2027|TIT R2|2.00|0.00", "14/01/2027|TIT P4|0.00|8.00"}},
        {"DatesOnTheEdgesWithoutOverdue",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             datesOnTheEdges(f);
             f.criteria.incluiVencidos = false;
         },
         {"descricao_data", "documento"},
         {"15/12/2026|TIT R1", "14/01/2027|TIT R2", "14/01/2027|TIT P4"}},
        {"RejectedPayableLeaksIntoNoColumnDaily",
         "Q_Relatorio",
         rejectedAndPending,
         kDaily,
         {"16/12/2026|0.00|0.00|0.00|2.00|0.00"}},
        {"RejectedPayableLeaksIntoNoColumnWhenPendingCounts",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             rejectedAndPending(f);
             f.incluirTituloPendenteFluxo = 1;
         },
         kDaily,
         {"16/12/2026|0.00|2.00|1.00|0.00|0.00"}},
        {"RejectedPayableLeaksIntoNoColumnAnalytic",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             rejectedAndPending(f);
             f.incluirTituloPendenteFluxo = 1;
         },
         kAnalytic,
         {"02|16/12/2026|TIT P2|0.00|1.00|0.00|0.00|0.00",
          "05|16/12/2026|TIT P2|0.00|0.00|0.00|1.00|0.00"}},
        {"RejectedPayableLeaksIntoNoColumnAnalyticPending",
         "Q_RelatorioAnalitico",
         rejectedAndPending,
         kAnalytic,
         {"07|16/12/2026|TIT P2|0.00|0.00|0.00|0.00|2.00"}},
        {"RejectedPayableLeaksIntoNoSummary",
         "Q_ResumoFinal",
         [](FluxoFixture& f) {
             rejectedAndPending(f);
             f.incluirTituloPendenteFluxo = 1;
         },
         kSummary,
         {"FRETE|-1.00", "PAGAR|-1.00"}},
        {"CostSharesOfThirdsDaily",
         "Q_Relatorio",
         sharesOfThirds,
         {"data", "valor_despesa_bruta", "valor_frete"},
         {"16/12/2026|300.00|200.00"}},
        {"CostSharesOfThirdsAnalytic",
         "Q_RelatorioAnalitico",
         sharesOfThirds,
         {"tipo_lancamento", "valor_despesa", "valor_frete"},
         {"02|100.00|0.00", "05|0.00|200.00"}},
        // Owner 500's advance is netted from owner 500's order only: owner 501's order of 40
        // on the same days pays in full.
        {"AdvanceNettedFromItsOwnersOrdersOnly",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             cattleOnBothSidesOfThePeriodStart(f);
             f.ordemGado(2, 501, "2026-12-10", "40", {{"2026-12-16", "100"}});
         },
         {"descricao_data", "documento", "nome_entidade", "valor_pecuarista"},
         {"VENCIDOS|OC(Gado)          1|DONO 500|10.00",
          "16/12/2026|OC(Gado)          1|DONO 500|60.00",
          "16/12/2026|OC(Gado)          2|DONO 501|40.00"}},
        // The advance of 50 is netted once over the owner's lines of 60 and 60, in order: the
        // line before the period pays 10, the one inside it all of its 60 (not 10 and 10).
        {"CattleAdvanceNettedOnceAcrossThePeriodStartDaily",
         "Q_Relatorio",
         cattleOnBothSidesOfThePeriodStart,
         {"data", "valor_pecuarista"},
         {"VENCIDOS|10.00", "16/12/2026|60.00"}},
        {"CattleAdvanceNettedOnceAcrossThePeriodStartAnalytic",
         "Q_RelatorioAnalitico",
         cattleOnBothSidesOfThePeriodStart,
         {"descricao_data", "documento", "valor_pecuarista"},
         {"VENCIDOS|OC(Gado)          1|10.00", "16/12/2026|OC(Gado)          1|60.00"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Edges, StatementCases, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace fluxo::test
