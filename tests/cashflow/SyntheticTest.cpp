// The synthetic daily statement and the rules of each movement source, on small data.
#include "cashflow/FluxoFixture.h"

namespace fluxo::test {
namespace {

const QStringList kDay = {
    "data",        "valor_receita", "valor_despesa_bruta",    "valor_pecuarista", "valor_comissao",
    "valor_frete", "valor_despesa", "valor_despesa_pendente", "saldo_dia",        "saldo_final"};
const QStringList kReceipts = {"data", "valor_receita"};
const QStringList kExpenses = {"data", "valor_despesa_bruta"};

// A receivable of 10 on Wednesday 16/12 used where a case needs some line.
void someLine(FluxoFixture& f) {
    f.receber(99, "2026-12-16", "10");
}

// Point-of-sale receipt 1 of company 1 paid by a card settled at issue.
void cupomCartao(FluxoFixture& f, const QString& valor) {
    f.exec(QStringLiteral("INSERT INTO kelvo_pdv.cartao_tarifa (id_cartao_tarifa, descricao,"
                          " data_liquidacao_titulo) VALUES (1, 'CARTAO', 'E');"
                          "INSERT INTO kelvo_pdv.cupom_recebimento (id_cupom_recebimento,"
                          " codigo_empresa, id_cartao_tarifa, data, valor)"
                          " VALUES (1, 1, 1, '2026-12-01', %1)")
               .arg(valor));
}

// Receivable `seq` of that receipt, settled when issued (01/12).
void cartaoQuitado(FluxoFixture& f, int seq, const QString& vencimento, const QString& valor) {
    f.receber(seq, vencimento, valor, "id_cupom_recebimento = 1");
    f.baixaReceber(seq, "2026-12-01", valor);
}

std::vector<StatementCase> dailyCases() {
    return {
        {"NoMovementsNoLines", "Q_Relatorio", nullptr, kDay, {}},
        {"RunningBalanceFromTheOverdueLine",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.criteria.saldoInicial = core::Decimal::fromCents(100000);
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
         [](FluxoFixture& f) {
             f.criteria.saldoInicial = core::Decimal::fromCents(100000);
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
         [](FluxoFixture& f) {
             f.pagar(1, "2026-12-16", "500", "situacao_aprovacao = 'P'");
             f.receber(2, "2026-12-16", "100");
         },
         kDay,
         {"16/12/2026|100.00|0.00|0.00|0.00|0.00|0.00|500.00|100.00|100.00"}},
        {"PendingPayablesCountWhenTheCompanySaysSo",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.incluirTituloPendenteFluxo = 1;
             f.pagar(1, "2026-12-16", "500", "situacao_aprovacao = 'P'");
             f.receber(2, "2026-12-16", "100");
         },
         kDay,
         {"16/12/2026|100.00|500.00|0.00|0.00|0.00|500.00|0.00|-400.00|-400.00"}},
        {"CostRowsOfFarmersCommissionsAndFreightHaveTheirColumns",
         "Q_Relatorio",
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
             cupomCartao(f, "160");
             cartaoQuitado(f, 1, "2026-12-16", "100");
             f.receber(2, "2026-12-16", "40");
             f.baixaReceber(2, "2026-12-01", "40");
             f.receber(3, "2026-12-16", "60", "id_cupom_recebimento = 1");
         },
         kReceipts,
         {"16/12/2026|160.00"}},
        // A card receipt settled at issue comes back only until the card company pays it: due on
        // the base date it counts, due the day before it does not (overdue values included).
        {"CardReceiptUntilTheCardCompanyPays",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             cupomCartao(f, "3");
             cartaoQuitado(f, 1, "2026-12-15", "1");
             cartaoQuitado(f, 2, "2026-12-14", "2");
         },
         kReceipts,
         {"15/12/2026|1.00"}},
        // Each excluded title has its own power of two, so a leak shows which one.
        {"ReceivablesLeftOut",
         "Q_Relatorio",
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_fin.especie_cobranca (id_especie_cobranca, descricao,"
                 " floating) VALUES (1, 'BOLETO', 2);"
                 "INSERT INTO kelvo_fin.feriado (data, codigo_empresa) VALUES"
                 " ('2026-12-25', NULL), ('2026-12-16', 2)");
             f.receber(1, "2026-12-17", "10", "id_especie_cobranca = 1");
             f.receber(2, "2026-12-25", "20");
             f.receber(3, "2026-12-16", "30");
             // the local company's own holiday moves its title only
             f.receber(4, "2026-12-16", "40", "codigo_empresa_local = 2");
         },
         kReceipts,
         {"16/12/2026|30.00", "17/12/2026|40.00", "21/12/2026|10.00", "28/12/2026|20.00"}},
        {"PayableSplitByCostRowsOfTheUpdatedValue",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.pagar(1, "2026-12-16", "100", "valor_acrescimo = 5, valor_desconto = 15");
             f.custo(1, 100, "60");
             f.custo(1, 192, "40");
         },
         {"data", "valor_despesa_bruta", "valor_frete", "valor_despesa"},
         {"16/12/2026|90.00|36.00|54.00"}},
        // 50 x 0.3333 = 16.665 is rounded on each cost row: three rows give 50.01.
        {"CostShareRoundedOnEachCostRow",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.pagar(1, "2026-12-16", "100", "valor_desconto = 50");
             f.custo(1, 100, "33.33");
             f.custo(1, 102, "33.33");
             f.custo(1, 100, "33.34");
         },
         kExpenses,
         {"16/12/2026|50.01"}},
        {"PayablesLeftOut",
         "Q_Relatorio",
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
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
        // The chosen companies restrict every source, the cheques issued too.
        {"ChosenCompaniesWithoutCodesLeaveNothing",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.escolheEmpresas({});
             f.receber(1, "2026-12-16", "1");
             f.pagar(2, "2026-12-16", "2");
             f.chequeReceber(3, "2026-12-16", "4");
             f.chequePagar(4, "2026-12-18", "8");
         },
         {"data", "valor_receita", "valor_despesa"},
         {}},
        {"ChequeReceivableCarriedByTheFloatingDays",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.exec("INSERT INTO kelvo_fin.parametro_fluxo_caixa VALUES (1, 1)");
             f.chequeReceber(1, "2026-12-17", "100");
             f.chequeReceber(2, "2026-12-17", "50", "codigo_empresa = 2, codigo_empresa_local = 2");
         },
         kReceipts,
         {"17/12/2026|50.00", "18/12/2026|100.00"}},
    };
}

// Representative 1's commission entries: 100 and -30 (paid) in company 1, 7 after the cut-off,
// 50 in company 2 (calendar 21/12), 40 in company 3 (no calendar).
void representativeBalances(FluxoFixture& f) {
    f.empresa(3, "FRIGORIFICO TRES");
    f.representante(1, 800, "REPRESENTANTE UM");
    f.fechamento("CV", 10, 8);
    f.fechamento("CV", 10, 11, 2);
    f.lancamentoRepresentante(1, 1, "2026-12-01", "100");
    f.lancamentoRepresentante(2, 1, "2026-12-05", "-30");
    f.lancamentoRepresentante(3, 1, "2026-12-11", "7");
    f.lancamentoRepresentante(4, 1, "2026-12-01", "50", "codigo_empresa = 2");
    f.lancamentoRepresentante(5, 1, "2026-12-01", "40", "codigo_empresa = 3");
}

std::vector<StatementCase> forecastCases() {
    return {
        {"PurchaseOrderShareOfWhatIsLeftToReceive",
         "Q_Relatorio",
         [](FluxoFixture& f) { f.ordemCompra(1, "1000", "2026-12-16", "30"); },
         kExpenses,
         {"16/12/2026|300.00"}},
        // Order 1 is fully received; order 2 counts an over-received item in full and the
        // item not received at all; its line has no date: delivery 10/12 + 30 days, Monday.
        {"PurchaseOrdersReceivedAndOverReceived",
         "Q_Relatorio",
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
             f.criteria.previsaoCompras = false;
             f.ordemCompra(1, "1000", "2026-12-16", "30");
             someLine(f);
         },
         {"data", "valor_receita", "valor_despesa"},
         {"16/12/2026|10.00|0.00"}},
        {"CattleOwnerAdvance100Line150Gives50",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.adiantamento(90, 500, "100");
             f.ordemGado(1, 500, "2026-12-16", "150", {{"2026-12-18", "100"}});
         },
         {"data", "valor_pecuarista"},
         {"18/12/2026|50.00"}},
        {"CattleOwnerAdvance100Lines30And20GiveNothing",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.adiantamento(90, 500, "100");
             f.ordemGado(1, 500, "2026-12-16", "30", {{"2026-12-18", "100"}});
             f.ordemGado(2, 500, "2026-12-17", "20", {{"2026-12-21", "100"}});
         },
         {"data", "valor_pecuarista"},
         {}},
        // A later line that crosses the advance pays the part beyond it.
        {"CattleOwnerLaterLineCrossingTheAdvancePaysTheRest",
         "Q_Relatorio",
         [](FluxoFixture& f) {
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
         [](FluxoFixture& f) {
             f.ordemGado(1, 500, "2026-12-10", "200", {{"2026-12-18", "25"}, {"", "75"}});
         },
         {"data", "valor_pecuarista"},
         {"18/12/2026|50.00", "11/01/2027|150.00"}},
        // Freight forecasts keep the class of the period, so the day before the period forms a
        // line of its own even without overdue values.
        {"CarrierBalanceForecastOnTheClosingCalendar",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.criteria.incluiVencidos = false;
             f.transportadora(1, 600, "TRANSPORTES");
             f.fechamento("FC", 10, 2);
             f.lancamentoEntidade(1, 600, "FG", "2026-12-01", "70");
             f.lancamentoEntidade(2, 600, "FG", "2026-12-11", "5");
         },
         {"data", "valor_frete"},
         {"14/12/2026|70.00"}},
        // Closed freight of the period, due on the purchase-freight calendar (12/12, a Saturday:
        // 14/12), each entry of its own power of two. Out: 2 paid by a payable; 4 and 8 billed
        // by entry invoices that became payables (one pointing to the invoice, one through an
        // installment); 32 neither closed nor entered by hand; 128 after the period; 256 a
        // commission; 512 of an entity that is no carrier. 16 is billed by an invoice whose
        // installment has no payable yet.
        {"ClosedPurchaseFreightUntilAPayableOrAnInvoiceCarriesIt",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.transportadora(1, 600, "TRANSPORTES");
             f.entidade(601, "OUTRO", 6);
             f.fechamento("FC", 10, 2);
             f.pagarQuitado(50);
             f.lancamentoEntidade(1, 600, "FG", "2026-12-16", "1");
             f.lancamentoEntidade(2, 600, "FG", "2026-12-16", "2", "sequencial_titulo_pagar = 50");
             f.lancamentoEntidade(3, 600, "FG", "2026-12-16", "4");
             f.notaEntrada(1, "id_conta_corrente_entidade = 3");
             f.pagarQuitado(51, "sequencial_nota_entrada = 1");
             f.lancamentoEntidade(4, 600, "FG", "2026-12-16", "8");
             f.notaEntrada(2, "id_conta_corrente_entidade = 4");
             f.pagarQuitado(52);
             f.parcelaNota(2, 52);
             f.lancamentoEntidade(5, 600, "FG", "2026-12-16", "16");
             f.notaEntrada(3, "id_conta_corrente_entidade = 5");
             f.parcelaNota(3, 0);
             f.lancamentoEntidade(6, 600, "FG", "2026-12-16", "32",
                                  "id_historico_comissao_entidade = NULL");
             f.lancamentoEntidade(7, 600, "FG", "2026-12-16", "64",
                                  "id_historico_comissao_entidade = NULL, origem = 'E'");
             f.lancamentoEntidade(8, 600, "FG", "2027-01-20", "128");
             f.lancamentoEntidade(9, 600, "CG", "2026-12-16", "256");
             f.lancamentoEntidade(10, 601, "FG", "2026-12-16", "512");
         },
         {"data", "valor_comissao", "valor_frete"},
         {"14/12/2026|0.00|81.00"}},
        // The same rules for livestock agents' commission (calendar 10/12). Out: 2 paid by a
        // payable; 4 billed by an invoiced entry invoice; 8 freight; 16 of an entity of the
        // agents' kind that is no agent; 32 after the period; 64 neither closed nor by hand.
        {"ClosedPurchaseCommissionOfLivestockAgents",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.assessor(700, "ASSESSOR");
             f.entidade(701, "OUTRO", 6);
             f.fechamento("CC", 10, 0);
             f.pagarQuitado(50);
             f.lancamentoEntidade(1, 700, "CG", "2026-12-16", "1");
             f.lancamentoEntidade(2, 700, "CG", "2026-12-16", "2", "sequencial_titulo_pagar = 50");
             f.lancamentoEntidade(3, 700, "CG", "2026-12-16", "4");
             f.notaEntrada(1, "id_conta_corrente_entidade = 3");
             f.pagarQuitado(51, "sequencial_nota_entrada = 1");
             f.lancamentoEntidade(4, 700, "FG", "2026-12-16", "8");
             f.lancamentoEntidade(5, 701, "CG", "2026-12-16", "16");
             f.lancamentoEntidade(6, 700, "CG", "2027-01-20", "32");
             f.lancamentoEntidade(7, 700, "CG", "2026-12-16", "64",
                                  "id_historico_comissao_entidade = NULL");
             f.lancamentoEntidade(8, 700, "CG", "2026-12-16", "128",
                                  "id_historico_comissao_entidade = NULL, origem = 'E'");
         },
         {"data", "valor_comissao", "valor_frete"},
         {"10/12/2026|129.00|0.00"}},
        // The balance up to the cut-off (10/12) per company, due on that company's calendar:
        // company 1 on 18/12, company 2 on 21/12; company 3 has no calendar, so its balance has
        // no date and is left out. The entry of 11/12 lies after the cut-off.
        {"RepresentativeBalanceUpToTheCutOffOfEachCompany",
         "Q_Relatorio",
         representativeBalances,
         {"data", "valor_comissao"},
         {"18/12/2026|70.00", "21/12/2026|50.00"}},
        {"RepresentativeBalanceOfTheLocalCompanyOnly",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             representativeBalances(f);
             f.criteria.empresaLocal = 2;
         },
         {"data", "valor_comissao"},
         {"21/12/2026|50.00"}},
        // Closed sales commission of the period (calendar 18/12). Out: 2 and 4 billed by entry
        // invoices that became payables; 16 of no commission calculation; 32 after the period;
        // 64 of company 2, which has no calendar, so no date. 8 is billed by an invoice without
        // a payable yet.
        {"ClosedSalesCommissionUntilAnInvoiceCarriesIt",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.representante(1, 800, "REPRESENTANTE UM");
             f.fechamento("CV", 10, 8);
             f.lancamentoRepresentante(1, 1, "2026-12-16", "1");
             f.lancamentoRepresentante(2, 1, "2026-12-16", "2");
             f.notaEntrada(1, "id_conta_corrente_agente = 2");
             f.pagarQuitado(50, "sequencial_nota_entrada = 1");
             f.lancamentoRepresentante(3, 1, "2026-12-16", "4");
             f.notaEntrada(2, "id_conta_corrente_agente = 3");
             f.pagarQuitado(51);
             f.parcelaNota(2, 51);
             f.lancamentoRepresentante(4, 1, "2026-12-16", "8");
             f.notaEntrada(3, "id_conta_corrente_agente = 4");
             f.lancamentoRepresentante(5, 1, "2026-12-16", "16",
                                       "id_historico_calculo_comissao = NULL");
             f.lancamentoRepresentante(6, 1, "2027-01-20", "32");
             f.lancamentoRepresentante(7, 1, "2026-12-16", "64", "codigo_empresa = 2");
         },
         {"data", "valor_comissao"},
         {"18/12/2026|9.00"}},
        // A commission due after the period (10/12 + 40 days) keeps the class of the period
        // and forms a day line of its own here.
        {"ForecastDueAfterThePeriodIsADayLine",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.representante(1, 800, "REPRESENTANTE UM");
             f.fechamento("CV", 10, 40);
             f.lancamentoRepresentante(1, 1, "2026-12-16", "5");
         },
         {"semana", "data", "ordem", "valor_comissao"},
         {"TER|19/01/2027|2|5.00"}},
        // Here a load list without a carrier counts (1 + 4 + 8).
        {"SalesFreightUntilAnInvoiceCarriesIt",
         "Q_Relatorio",
         [](FluxoFixture& f) { f.fretesVenda(); },
         {"data", "valor_frete"},
         {"18/12/2026|13.00"}},
        {"CommissionSwitchedOffLeavesTheFreight",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.previsoesComissao();
             f.fretesVenda();
             f.criteria.previsaoComissao = false;
         },
         {"data", "valor_comissao", "valor_frete"},
         {"18/12/2026|0.00|13.00"}},
        // Every forecast follows the chosen companies: those of company 1 are left out when only
        // company 2 is chosen (the cattle purchases also ignore the local company, below).
        {"ChosenCompaniesFilterEveryForecast",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.escolheEmpresas({2});
             f.previsoesComissao();
             f.fretesVenda();
             f.gadoEmDuasParcelas();
             f.ordemCompra(1, "100", "2026-12-21", "30");
         },
         {"data", "valor_pecuarista", "valor_comissao"},
         {}},
        {"CattleForecastWhateverTheLocalCompany",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.criteria.empresaLocal = 2;
             f.previsoesComissao();
             f.gadoEmDuasParcelas();
         },
         {"data", "valor_pecuarista", "valor_comissao"},
         {"18/12/2026|10.02|0.00", "21/12/2026|10.02|0.00"}},
        // Each order's 50 % of 10.01 is 5.005, rounded to the cent on each payment line: the
        // two orders of one owner due on one day are 10.02, as their analytic lines show.
        {"CattleShareRoundedToTheCentOnEachPaymentLine",
         "Q_Relatorio",
         [](FluxoFixture& f) { f.gadoEmDuasParcelas(); },
         {"data", "valor_pecuarista"},
         {"18/12/2026|10.02", "21/12/2026|10.02"}},
        // A forecast due on a day off of its company is paid on the next business day: with
        // 18/12 (a Friday) a holiday of company 1, the sales freight, the representatives'
        // commission, the cattle's first payment and the purchase order's line all move to
        // Monday 21/12; the livestock agent's commission (10/12) stays overdue.
        {"EveryForecastDueOnADayOffMovesToTheNextBusinessDay",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_fin.feriado (data, codigo_empresa) VALUES ('2026-12-18', 1)");
             f.previsoesComissao();
             f.fretesVenda();
             f.gadoEmDuasParcelas();
             f.ordemCompra(1, "1000", "2026-12-18", "30");
         },
         {"data", "valor_pecuarista", "valor_comissao", "valor_frete", "valor_despesa"},
         {"10/12/2026|0.00|1.00|0.00|0.00", "21/12/2026|20.04|74.00|13.00|300.00"}},
    };
}

INSTANTIATE_TEST_SUITE_P(Daily, StatementCases, ::testing::ValuesIn(dailyCases()), caseName);
INSTANTIATE_TEST_SUITE_P(DailyTitles, StatementCases, ::testing::ValuesIn(titleCases()), caseName);
INSTANTIATE_TEST_SUITE_P(DailyForecasts, StatementCases, ::testing::ValuesIn(forecastCases()),
                         caseName);

}  // namespace
}  // namespace fluxo::test
