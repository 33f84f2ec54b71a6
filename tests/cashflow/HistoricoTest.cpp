// Documents settled years ago, beside the month's: the statements read only what can be open at
// the base date, and a change to an old document (a settlement removed or reduced, a settlement
// dated before or after the base date, a due date moved) shows in the very next run.
#include "cashflow/FluxoFixture.h"

namespace fluxo::test {
namespace {

// Columns compared by each case, in this order. An expected row is their values joined by "|":
// "VENCIDOS|30.00|0.00" means the overdue line with 30.00 of receipts and no gross payables. An
// empty list of rows means that the statement returns nothing.
const QStringList kColumns = {"data", "valor_receita", "valor_despesa_bruta"};

// Ten years of history, all settled in full: receivables 901 (111), 902 (222) and 903 (333),
// payables 911 (444, one cost row) and 912 (555, none), post-dated cheque 921 (666).
void historico(FluxoFixture& f) {
    // Title and settlement come from the same row, with the same date and full amount, so nothing
    // stays open and a case that touches one settlement reopens exactly that sum.
    const struct {
        int seq;
        const char* emissao;
        const char* vencimento;
        const char* valor;
    } receber[] = {{901, "2016-03-01", "2016-04-01", "111"},
                   {902, "2019-07-10", "2019-08-09", "222"},
                   {903, "2025-01-02", "2025-02-03", "333"}};
    for (const auto& r : receber) {
        f.receber(r.seq, r.vencimento, r.valor,
                  QStringLiteral("data_emissao = '%1'").arg(r.emissao));
        f.baixaReceber(r.seq, r.vencimento, r.valor);
    }
    f.pagar(911, "2017-05-02", "444", "data_emissao = '2017-04-01'");
    f.custo(911, 102, "444");
    f.pagar(912, "2024-11-04", "555", "data_emissao = '2024-10-01'");
    f.exec(
        "INSERT INTO kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar, data_baixa, valor)"
        " VALUES (911, '2017-05-02', 444), (912, '2024-11-04', 555)");
    f.chequeReceber(921, "2018-09-14", "666", "data = '2018-08-01'");
    f.exec(
        "INSERT INTO kelvo_fin.baixa_cheque_pre (sequencial_cheque_pre, data_baixa, valor)"
        " VALUES (921, '2018-09-16', 666)");
}

// Each case's step loads the history first and changes it afterwards, all before the statement
// runs, so the expected rows reflect the altered data.
std::vector<StatementCase> cases() {
    return {
        {"SettledHistoryLeavesNoLine", "Q_Relatorio", historico, kColumns, {}},
        {"AReceivableReopenedYearsLaterIsOverdueAtOnce",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             historico(f);
             // Without its settlement, 901 is open for its full 111 and was due in 2016; the other
             // five documents must add nothing to the line.
             f.exec(
                 "DELETE FROM kelvo_fin.baixa_titulo_receber"
                 " WHERE sequencial_titulo_receber = 901");
         },
         kColumns,
         {"VENCIDOS|111.00|0.00"}},
        {"ASettlementReducedYearsLaterLeavesTheRestOverdue",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             historico(f);
             // 222 less 30 leaves 192 settled, so 30.00 of title 902 is open again.
             f.exec(
                 "UPDATE kelvo_fin.baixa_titulo_receber SET valor = valor - 30"
                 " WHERE sequencial_titulo_receber = 902");
         },
         kColumns,
         {"VENCIDOS|30.00|0.00"}},
        {"APayableAndAChequeReopened",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             historico(f);
             // Both share one overdue line: the received cheque as receipts, the payable as
             // expense. Payable 912 keeps its settlement, so its 555 must not show.
             f.exec(
                 "DELETE FROM kelvo_fin.baixa_titulo_pagar WHERE sequencial_titulo_pagar = 911;"
                 "DELETE FROM kelvo_fin.baixa_cheque_pre WHERE sequencial_cheque_pre = 921");
         },
         kColumns,
         {"VENCIDOS|666.00|444.00"}},
        {"AnOldTitleWhoseDueDateMovesIntoThePeriodStaysSettled",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             historico(f);
             // 903 was settled in full in 2025. A new due date changes the day it would be listed
             // on, not what is open, so no row is expected.
             f.exec(
                 "UPDATE kelvo_fin.titulo_receber SET data_vencimento = '2026-12-16'"
                 " WHERE sequencial_titulo_receber = 903");
         },
         kColumns,
         {}},
        {"AnOpenTitleWhoseDueDateMovesIntoThePeriod",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             historico(f);
             f.receber(1, "2027-06-01", "100");
             f.pagar(2, "2027-06-01", "40");
             f.exec(
                 "UPDATE kelvo_fin.titulo_receber SET data_vencimento = '2026-12-16'"
                 " WHERE sequencial_titulo_receber = 1;"
                 "UPDATE kelvo_fin.titulo_pagar SET data_vencimento = '2026-12-17'"
                 " WHERE sequencial_titulo_pagar = 2");
         },
         kColumns,
         {"16/12/2026|100.00|0.00", "17/12/2026|0.00|40.00"}},
        // Settled before the base date: closed at it. Settled after it: open at it, though
        // closed now, in every kind of document.
        {"SettlementsBeforeAndAfterTheBaseDate",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             historico(f);
             // Receivables of 16/12: title 1 is closed by the settlement of 10/12; title 2 is open
             // for 50, being settled on 20/12; title 3 had 60 of its 100 settled, so 40 is open.
             // 50 + 40 gives 90.00.
             f.receber(1, "2026-12-16", "100");
             f.baixaReceber(1, "2026-12-10", "100");
             f.receber(2, "2026-12-16", "50");
             f.baixaReceber(2, "2026-12-20", "50");
             f.receber(3, "2026-12-16", "100");
             f.baixaReceber(3, "2026-12-10", "60");
             f.baixaReceber(3, "2026-12-20", "40");
             f.pagar(4, "2026-12-17", "70");
             f.pagar(5, "2026-12-17", "80");
             // Payable 4, settled on 01/12, is gone; 5, settled on 18/12, still counts its 80. The
             // cheques below follow the same rule: 9 is closed on 14/12, 3 is open until 19/12.
             f.exec(
                 "INSERT INTO kelvo_fin.baixa_titulo_pagar (sequencial_titulo_pagar,"
                 " data_baixa, valor) VALUES (4, '2026-12-01', 70), (5, '2026-12-18', 80)");
             f.chequeReceber(6, "2026-12-18", "9");
             f.chequeReceber(7, "2026-12-18", "3");
             f.exec(
                 "INSERT INTO kelvo_fin.baixa_cheque_pre (sequencial_cheque_pre, data_baixa,"
                 " valor) VALUES (6, '2026-12-14', 9), (7, '2026-12-19', 3)");
         },
         kColumns,
         {"16/12/2026|90.00|0.00", "17/12/2026|0.00|80.00", "18/12/2026|3.00|0.00"}},
    };
}

}  // namespace

// The case names become test names, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(History, StatementCases, ::testing::ValuesIn(cases()), caseName);

}  // namespace fluxo::test
