// The synthetic daily statement and the rules of each movement source, on small data.
#include "cashflow/StatementCase.h"

namespace fluxo::test {
namespace {

const QStringList kDay = {
    "data",        "valor_receita", "valor_despesa_bruta",    "valor_pecuarista", "valor_comissao",
    "valor_frete", "valor_despesa", "valor_despesa_pendente", "saldo_dia",        "saldo_final"};
const QStringList kReceipts = {"data", "valor_receita"};
const QStringList kExpenses = {"data", "valor_despesa_bruta"};

// A receivable of 10 on Wednesday 16/12 used where a case needs some line.
void someLine(CashFlowFixture& f) {
    f.receber(99, "2026-12-16", "10");
}

std::vector<StatementCase> dailyCases() {
    return {
        {"NoMovementsNoLines", "Q_Relatorio", nullptr, kDay, {}},
        {"RunningBalanceFromTheOverdueLine",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.criteria.saldoInicialCents = 100000;
             f.receber(1, "2026-12-10", "100");
             f.pagar(2, "2026-12-01", "40");
             f.receber(3, "2026-12-16", "50");
         },
         kDay,
         {"VENCIDOS|100.00|40.00|0.00|0.00|0.00|40.00|0.00|60.00|1060.00",
          "16/12/2026|50.00|0.00|0.00|0.00|0.00|0.00|0.00|50.00|1110.00"}},
        // Without overdue values the sources leave them out, a forecast still forms the
        // overdue line (it keeps its number), the statement drops it and the first day line
        // shown takes the opening balance.
        {"WithoutOverdueTheFirstDayLineTakesTheOpeningBalance",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.criteria.saldoInicialCents = 100000;
             f.criteria.incluiVencidos = false;
             f.receber(1, "2026-12-10", "100");
             f.pagar(2, "2026-12-01", "40");
             f.receber(3, "2026-12-16", "50");
             f.ordemCompra(1, "1000", "2026-12-01", "30");
         },
         {"data", "ordem_movimentos", "primeira_linha", "saldo_final"},
         {"16/12/2026|2|N|1050.00"}},
        {"PendingPayablesApartFromTheBalance",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.pagar(1, "2026-12-16", "500", "situacao_aprovacao = 'P'");
             f.receber(2, "2026-12-16", "100");
         },
         kDay,
         {"16/12/2026|100.00|0.00|0.00|0.00|0.00|0.00|500.00|100.00|100.00"}},
        {"PendingPayablesCountWhenTheCompanySaysSo",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.criteria.incluirTituloPendenteFluxo = 1;
             f.pagar(1, "2026-12-16", "500", "situacao_aprovacao = 'P'");
             f.receber(2, "2026-12-16", "100");
         },
         kDay,
         {"16/12/2026|100.00|500.00|0.00|0.00|0.00|500.00|0.00|-400.00|-400.00"}},
        {"CostRowsOfFarmersCommissionsAndFreightHaveTheirColumns",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.pagar(1, "2026-12-16", "100");
             f.custo(1, 190, "60");
             f.custo(1, 191, "30");
             f.custo(1, 192, "10");
         },
         kDay,
         {"16/12/2026|0.00|100.00|60.00|30.00|10.00|0.00|0.00|-100.00|-100.00"}},
        // Payables keep their nominal date; receivables move to the next working day.
        {"WeekdaysInPortugueseAndNoneOnTheClassLines",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.pagar(1, "2026-12-19", "10");
             f.receber(2, "2026-12-19", "20");
             f.receber(3, "2026-12-10", "5");
             f.receber(4, "2027-01-20", "7");
         },
         {"semana", "data", "ordem", "primeira_data"},
         {"|VENCIDOS|1|15/12/2026", "SÁB|19/12/2026|2|15/12/2026", "SEG|21/12/2026|2|15/12/2026",
          "|A VENCER|3|15/12/2026"}},
        {"EchoedCriteriaForAllCompanies",
         "Q_Relatorio",
         someLine,
         {"p_empresa", "p_empresa_local", "p_data_base", "p_data_inicial", "p_data_final",
          "p_saldo_inicial"},
         {"< Todas >|< Todas >|2026-12-15|2026-12-15|2027-01-14|0.00"}},
        {"ChosenCompaniesAscending",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.empresa(3, "TRES");
             f.empresa(12, "DOZE");
             f.escolheEmpresas({3, 1, 12});
             f.criteria.empresaLocal = 1;
             someLine(f);
         },
         {"p_empresa", "p_empresa_local"},
         {"1,3,12|1"}},
        // A list longer than 100 characters ends after the last whole code that fits.
        {"LongCompanyListShortenedAtAWholeCode",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_fis.empresa (codigo_empresa, razao_social)"
                 " SELECT g, 'E' || g FROM generate_series(1000, 1039) g");
             QList<int> all;
             for (int c = 1000; c < 1040; ++c) all << c;
             f.escolheEmpresas(all);
             f.receber(1, "2026-12-16", "10", "codigo_empresa = 1000");
         },
         {"p_empresa"},
         {"1000,1001,1002,1003,1004,1005,1006,1007,1008,1009,1010,1011,1012,1013,1014,1015,1016,"
          "1017,1018,..."}},
    };
}

std::vector<StatementCase> titleCases() {
    return {
        {"ReceivableAtItsOpenValueAsOfTheBaseDate",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.receber(1, "2026-12-16", "100");
             f.baixaReceber(1, "2026-12-10", "30");
             f.baixaReceber(1, "2026-12-20", "50");
         },
         kReceipts,
         {"16/12/2026|70.00"}},
        // A settled card receipt comes back at face value; a settled ordinary title does not;
        // a card receipt still open counts once, at its open value.
        {"CardReceiptSettledAtIssueAtFaceValue",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_pdv.cartao_tarifa (id_cartao_tarifa, descricao,"
                 " data_liquidacao_titulo) VALUES (1, 'CARTAO', 'E');"
                 "INSERT INTO kelvo_pdv.cupom_recebimento (id_cupom_recebimento, codigo_empresa,"
                 " id_cartao_tarifa, data, valor) VALUES (1, 1, 1, '2026-12-01', 160)");
             f.receber(1, "2026-12-16", "100", "id_cupom_recebimento = 1");
             f.baixaReceber(1, "2026-12-01", "100");
             f.receber(2, "2026-12-16", "40");
             f.baixaReceber(2, "2026-12-01", "40");
             f.receber(3, "2026-12-16", "60", "id_cupom_recebimento = 1");
         },
         kReceipts,
         {"16/12/2026|160.00"}},
        // Each excluded title has its own power of two, so a leak shows which one.
        {"ReceivablesLeftOut",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_fin.carteira (codigo_carteira, descricao,"
                 " deduz_fluxo_caixa) VALUES (1, 'DESCONTADA', 0);"
                 "INSERT INTO kelvo_fin.bordero (sequencial_bordero, codigo_empresa,"
                 " codigo_carteira, data) VALUES (1, 1, 1, '2026-12-01');"
                 "INSERT INTO kelvo_ven.pedido (sequencial_pedido, codigo_empresa,"
                 " codigo_cliente, numero_pedido, data_pedido) VALUES (1, 1, 1, 1, '2026-12-01');"
                 "INSERT INTO kelvo_ven.container (id_container, sequencial_pedido, id_invoice,"
                 " numero_container) VALUES (1, 1, 77, 'C1')");
             f.receber(1, "2026-12-16", "1", "data_emissao = '2026-12-16'");
             f.receber(2, "2026-12-16", "2", "codigo_empresa_local = NULL");
             f.receber(3, "2026-12-16", "4", "origem = 'A'");
             f.receber(4, "2026-12-16", "8", "codigo_empenho = 101");
             f.receber(5, "2026-12-16", "16", "sequencial_bordero = 1");
             f.receber(6, "2026-12-16", "32");
             f.exec("INSERT INTO kelvo_fin.relacionamento_titulo_receber VALUES (6, 1)");
             f.receber(7, "2026-12-16", "64");
         },
         kReceipts,
         // title 6 is an export receivable (no contract applied): it counts there, once
         {"16/12/2026|96.00"}},
        {"ProjectedOverFloatingDaysWeekendsAndHolidays",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_fin.especie_cobranca (id_especie_cobranca, descricao,"
                 " floating) VALUES (1, 'BOLETO', 2);"
                 "INSERT INTO kelvo_fin.feriado (data, codigo_empresa) VALUES"
                 " ('2026-12-25', NULL), ('2026-12-16', 2)");
             f.receber(1, "2026-12-17", "10", "id_especie_cobranca = 1");
             f.receber(2, "2026-12-25", "20");
             f.receber(3, "2026-12-16", "30");
         },
         kReceipts,
         {"16/12/2026|30.00", "21/12/2026|10.00", "28/12/2026|20.00"}},
        {"PayableSplitByCostRowsOfTheUpdatedValue",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.pagar(1, "2026-12-16", "100", "valor_acrescimo = 5, valor_desconto = 15");
             f.custo(1, 100, "60");
             f.custo(1, 192, "40");
         },
         {"data", "valor_despesa_bruta", "valor_frete", "valor_despesa"},
         {"16/12/2026|90.00|36.00|54.00"}},
        // 50 x 0.3333 = 16.665 is rounded on each cost row: three rows give 50.01.
        {"CostShareRoundedOnEachCostRow",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.pagar(1, "2026-12-16", "100", "valor_desconto = 50");
             f.custo(1, 100, "33.33");
             f.custo(1, 102, "33.33");
             f.custo(1, 100, "33.34");
         },
         kExpenses,
         {"16/12/2026|50.01"}},
        {"PayablesLeftOut",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.pagar(1, "2026-12-16", "1", "situacao_aprovacao = 'R'");
             f.pagar(2, "2026-12-16", "2", "data_emissao = '2026-12-16'");
             f.pagar(3, "2026-12-16", "4");
             f.custo(3, 101, "4");
             f.pagar(4, "2026-12-16", "8", "codigo_empresa_local = NULL");
             f.pagar(5, "2026-12-16", "16");  // no cost rows: counts whole
         },
         kExpenses,
         {"16/12/2026|16.00"}},
        {"ExportInvoiceReducedByTheAppliedAmountInProportion",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_ven.pedido (sequencial_pedido, codigo_empresa,"
                 " codigo_cliente, numero_pedido, data_pedido) VALUES (1, 1, 1, 1, '2026-12-01');"
                 "INSERT INTO kelvo_ven.container (id_container, sequencial_pedido, id_invoice,"
                 " numero_container) VALUES (1, 1, 77, 'C1');"
                 "INSERT INTO kelvo_fin.contrato_cambio (id_contrato_cambio, codigo_empresa,"
                 " numero_contrato, id_invoice, moeda, data_contrato, valor, valor_cambio)"
                 " VALUES (1, 1, 'CC1', 77, 1, '2026-12-01', 500, 1);"
                 "INSERT INTO kelvo_fin.movimento_contrato_cambio (id_contrato_cambio,"
                 " id_invoice, data, valor) VALUES (1, 77, '2026-12-10', 500),"
                 " (1, 77, '2026-12-16', 900)");
             f.receber(1, "2026-12-16", "600");
             f.receber(2, "2026-12-17", "400");
             f.exec("INSERT INTO kelvo_fin.relacionamento_titulo_receber VALUES (1, 1), (2, 1)");
         },
         kReceipts,
         {"16/12/2026|300.00", "17/12/2026|200.00"}},
        // 1,000 at 5.00 is 200 in the contract's currency; 50 moved leaves 150 at 5.20.
        {"PayableUnderAnExchangeContract",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_fin.indice (codigo_indice, descricao, moeda_local)"
                 " VALUES (2, 'DOLAR', 0);"
                 "INSERT INTO kelvo_fin.cotacao_indice VALUES (2, '2026-12-01', 5)");
             f.pagar(1, "2026-12-16", "1000", "codigo_indice = 2");
             f.exec(
                 "INSERT INTO kelvo_fin.contrato_cambio (id_contrato_cambio, codigo_empresa,"
                 " numero_contrato, sequencial_titulo_pagar, moeda, data_contrato, valor,"
                 " valor_cambio) VALUES (2, 1, 'CC2', 1, 2, '2026-12-01', 200, 5.2);"
                 "INSERT INTO kelvo_fin.movimento_contrato_cambio (id_contrato_cambio, data,"
                 " valor) VALUES (2, '2026-12-10', 50), (2, '2026-12-16', 70)");
         },
         kExpenses,
         {"16/12/2026|780.00"}},
        {"ChequesPayableNotClearedAsOfTheBaseDate",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.criteria.dataBase = QDate(2026, 12, 20);
             f.chequePagar(1, "2026-12-22", "300");
             f.chequePagar(2, "2026-12-17", "1");  // due before the base date: worth 0
             f.chequePagar(3, "2026-12-23", "2", "situacao = 'C', data_conciliacao = '2026-12-19'");
             f.chequePagar(4, "2026-12-23", "40",
                           "situacao = 'C', data_conciliacao = '2026-12-21'");
             f.chequePagar(5, "2026-12-10", "8");  // projected before the period
         },
         {"data", "valor_despesa"},
         {"22/12/2026|300.00", "23/12/2026|40.00"}},
        {"ChosenCompaniesWithoutCodesLeaveOnlyTheCheques",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.escolheEmpresas({});
             f.receber(1, "2026-12-16", "1");
             f.pagar(2, "2026-12-16", "2");
             f.chequeReceber(3, "2026-12-16", "4");
             f.chequePagar(4, "2026-12-18", "8");
         },
         {"data", "valor_receita", "valor_despesa"},
         {"18/12/2026|0.00|8.00"}},
        {"ChequeReceivableCarriedByTheFloatingDays",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.exec("INSERT INTO kelvo_fin.parametro_fluxo_caixa VALUES (1, 1)");
             f.chequeReceber(1, "2026-12-17", "100");
             f.chequeReceber(2, "2026-12-17", "50", "codigo_empresa = 2, codigo_empresa_local = 2");
         },
         kReceipts,
         {"17/12/2026|50.00", "18/12/2026|100.00"}},
    };
}

std::vector<StatementCase> forecastCases() {
    return {
        {"PurchaseOrderShareOfWhatIsLeftToReceive",
         "Q_Relatorio",
         [](CashFlowFixture& f) { f.ordemCompra(1, "1000", "2026-12-16", "30"); },
         kExpenses,
         {"16/12/2026|300.00"}},
        // Order 1 is fully received; order 2 counts an over-received item in full and the
        // item not received at all; its line has no date: delivery 10/12 + 30 days, Monday.
        {"PurchaseOrdersReceivedAndOverReceived",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.ordemCompra(1, "1000", "2026-12-16", "100");
             f.exec(
                 "UPDATE kelvo_mat.item_compra SET quantidade_recebida = 10"
                 " WHERE numero_ordem_compra = 1");
             f.ordemCompra(2, "200", "", "100");
             f.exec(
                 "INSERT INTO kelvo_mat.item_compra (ano_ordem_compra, numero_ordem_compra,"
                 " sequencial_item, descricao, quantidade, quantidade_recebida,"
                 " valor_unitario, valor_total, aprovado)"
                 " VALUES (2026, 2, 2, 'MAIS', 10, 12, 10, 100, 1)");
         },
         kExpenses,
         {"11/01/2027|300.00"}},
        {"ForecastSwitchedOffLeavesTheOthers",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.criteria.previsaoCompras = false;
             f.ordemCompra(1, "1000", "2026-12-16", "30");
             someLine(f);
         },
         {"data", "valor_receita", "valor_despesa"},
         {"16/12/2026|10.00|0.00"}},
        {"CattleOwnerAdvance100Line150Gives50",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.adiantamento(90, 500, "100");
             f.ordemGado(1, 500, "2026-12-16", "150", {{"2026-12-18", "100"}});
         },
         {"data", "valor_pecuarista"},
         {"18/12/2026|50.00"}},
        {"CattleOwnerAdvance100Lines30And20GiveNothing",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.adiantamento(90, 500, "100");
             f.ordemGado(1, 500, "2026-12-16", "30", {{"2026-12-18", "100"}});
             f.ordemGado(2, 500, "2026-12-17", "20", {{"2026-12-21", "100"}});
         },
         {"data", "valor_pecuarista"},
         {}},
        // A later line that crosses the advance pays the part beyond it.
        {"CattleOwnerLaterLineCrossingTheAdvancePaysTheRest",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.adiantamento(90, 500, "100");
             f.ordemGado(1, 500, "2026-12-16", "30", {{"2026-12-18", "100"}});
             f.ordemGado(2, 500, "2026-12-17", "60", {{"2026-12-21", "100"}});
             f.ordemGado(3, 500, "2026-12-18", "150", {{"2026-12-22", "40"}, {"2026-12-23", "60"}});
         },
         {"data", "valor_pecuarista"},
         {"22/12/2026|50.00", "23/12/2026|90.00"}},
        // Without advances every line is what was agreed; a line without a date of its own
        // falls on the slaughter date plus the term (10/12 + 30 days, a Saturday: Monday).
        {"CattleWithoutAdvanceAndALineWithoutItsOwnDate",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.ordemGado(1, 500, "2026-12-10", "200", {{"2026-12-18", "25"}, {"", "75"}});
         },
         {"data", "valor_pecuarista"},
         {"18/12/2026|50.00", "11/01/2027|150.00"}},
        // Freight forecasts keep the class of the period, so the day before the period forms a
        // line of its own even without overdue values.
        {"CarrierBalanceForecastOnTheClosingCalendar",
         "Q_Relatorio",
         [](CashFlowFixture& f) {
             f.criteria.incluiVencidos = false;
             f.exec(
                 "INSERT INTO kelvo_ven.entidade (id_entidade, nome) VALUES (600, 'TRANSP');"
                 "INSERT INTO kelvo_ven.transportadora VALUES (1, 600, 'TRANSPORTES', NULL);"
                 "INSERT INTO kelvo_fin.fechamento_comissao_frete (codigo_empresa, tipo,"
                 " dia_fechamento, dias_pagamento) VALUES (1, 'FC', 10, 2);"
                 "INSERT INTO kelvo_ven.conta_corrente_entidade (id_conta_corrente_entidade,"
                 " id_entidade, codigo_empresa, tipo, data, valor) VALUES"
                 " (1, 600, 1, 'FG', '2026-12-01', 70), (2, 600, 1, 'FG', '2026-12-11', 5)");
         },
         {"data", "valor_frete"},
         {"14/12/2026|70.00"}},
    };
}

class Daily : public ::testing::TestWithParam<StatementCase> {};
TEST_P(Daily, Lines) {
    FLUXO_REQUIRE_DB();
    checkCase(GetParam());
}
INSTANTIATE_TEST_SUITE_P(Synthetic, Daily, ::testing::ValuesIn(dailyCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Titles, Daily, ::testing::ValuesIn(titleCases()), caseName);
INSTANTIATE_TEST_SUITE_P(Forecasts, Daily, ::testing::ValuesIn(forecastCases()), caseName);

}  // namespace
}  // namespace fluxo::test
