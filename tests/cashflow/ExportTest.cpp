// Export receivables and payables under exchange contracts: every title enters a statement
// once, whatever number of containers, invoices, contracts and cost rows it has, and a day's
// summary gives an export title the value of its line.
#include "cashflow/FluxoFixture.h"

namespace fluxo::test {
namespace {

// Export order `pedido` of company 1 shipped in one container per invoice given.
void pedidoExportacao(FluxoFixture& f, int pedido, const QList<int>& invoices) {
    f.exec(QStringLiteral("INSERT INTO kelvo_ven.pedido (sequencial_pedido, codigo_empresa,"
                          " codigo_cliente, numero_pedido, data_pedido)"
                          " VALUES (%1, 1, 1, %1, '2026-12-01')")
               .arg(pedido));
    for (int invoice : invoices)
        f.exec(QStringLiteral("INSERT INTO kelvo_ven.container (id_container, sequencial_pedido,"
                              " id_invoice, numero_container)"
                              " VALUES (%1 * 100 + (SELECT COUNT(*) FROM kelvo_ven.container),"
                              " %1, %2, 'C')")
                   .arg(pedido)
                   .arg(invoice));
}

// Receivable `seq` of the export order `pedido`.
void tituloExportacao(FluxoFixture& f, int seq, int pedido, const QString& vencimento,
                      const QString& valor) {
    f.receber(seq, vencimento, valor);
    f.exec(QStringLiteral("INSERT INTO kelvo_fin.relacionamento_titulo_receber VALUES (%1, %2)")
               .arg(seq)
               .arg(pedido));
}

// What exchange contract `id` (in local currency) applied to `invoice` by 10/12.
void aplicado(FluxoFixture& f, int id, int invoice, const QString& valor) {
    f.exec(
        QStringLiteral("INSERT INTO kelvo_fin.contrato_cambio (id_contrato_cambio,"
                       " codigo_empresa, numero_contrato, id_invoice, moeda, data_contrato,"
                       " valor, valor_cambio) VALUES (%1, 1, 'CC%1', %2, 1, '2026-12-01', %3, 1);"
                       "INSERT INTO kelvo_fin.movimento_contrato_cambio (id_contrato_cambio,"
                       " id_invoice, data, valor) VALUES (%1, %2, '2026-12-10', %3)")
            .arg(id)
            .arg(invoice)
            .arg(valor));
}

// Payable 1 of 1,000 due 16/12 in dollars quoted at 5.00: 200 dollars.
void pagarEmDolar(FluxoFixture& f) {
    f.exec(
        "INSERT INTO kelvo_fin.indice (codigo_indice, descricao, moeda_local) VALUES (2, 'DOLAR', "
        "0);"
        "INSERT INTO kelvo_fin.cotacao_indice VALUES (2, '2026-12-01', 5)");
    f.pagar(1, "2026-12-16", "1000", "codigo_indice = 2");
}

// Exchange contract `id` of payable 1 for `valor` dollars at `taxa`, `movido` dollars moved by
// 10/12 ("0" for none).
void contrato(FluxoFixture& f, int id, const QString& valor, const QString& taxa,
              const QString& movido) {
    f.exec(QStringLiteral("INSERT INTO kelvo_fin.contrato_cambio (id_contrato_cambio,"
                          " codigo_empresa, numero_contrato, sequencial_titulo_pagar, moeda,"
                          " data_contrato, valor, valor_cambio)"
                          " VALUES (%1, 1, 'CC%1', 1, 2, '2026-12-01', %2, %3);"
                          "INSERT INTO kelvo_fin.movimento_contrato_cambio (id_contrato_cambio,"
                          " data, valor) VALUES (%1, '2026-12-10', %4)")
               .arg(id)
               .arg(valor, taxa, movido));
}

// Export titles of 600 on 16/12 and 400 on 17/12 of one invoice with 500 applied.
void faturaEmDoisDias(FluxoFixture& f) {
    pedidoExportacao(f, 1, {77});
    aplicado(f, 1, 77, "500");
    tituloExportacao(f, 1, 1, "2026-12-16", "600");
    tituloExportacao(f, 2, 1, "2026-12-17", "400");
}

// The same invoice with its second title due after the period (20/01/2027).
void faturaNosDoisLadosDoFim(FluxoFixture& f) {
    pedidoExportacao(f, 1, {77});
    aplicado(f, 1, 77, "500");
    tituloExportacao(f, 1, 1, "2026-12-16", "600");
    tituloExportacao(f, 2, 1, "2027-01-20", "400");
}

const QStringList kReceipts = {"data", "valor_receita"};

std::vector<StatementCase> cases() {
    const QStringList linhas = {"descricao_data", "documento", "valor_receita", "valor_despesa",
                                "valor_frete"};
    const QStringList resumo = {"grupo_empenho", "valor"};
    return {
        // 1,000 less the 200 applied to invoice 900; nothing applied to 901.
        {"TitleOnContainersOfTwoInvoicesEntersOnce",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             pedidoExportacao(f, 1, {900, 901});
             aplicado(f, 1, 900, "200");
             tituloExportacao(f, 1, 1, "2026-12-16", "1000");
         },
         kReceipts,
         {"16/12/2026|800.00"}},
        {"TitleOnTwoContainersOfOneInvoiceEntersOnce",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             pedidoExportacao(f, 1, {77, 77});
             aplicado(f, 1, 77, "500");
             tituloExportacao(f, 1, 1, "2026-12-16", "600");
             tituloExportacao(f, 2, 1, "2026-12-16", "400");
         },
         kReceipts,
         {"16/12/2026|500.00"}},
        // Title 1 (1,000) ships under invoices 80 and 81, title 2 (500) under 80 only: 80's 300
        // applied splits 200/100 over 1,500, 81's 100 is title 1's alone. Title 3 was applied
        // more than it is worth: nothing.
        {"TitleOnTwoInvoicesWithAppliedAmountsOnBoth",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             pedidoExportacao(f, 1, {80, 81});
             pedidoExportacao(f, 2, {80});
             pedidoExportacao(f, 3, {82});
             aplicado(f, 1, 80, "300");
             aplicado(f, 2, 81, "100");
             aplicado(f, 3, 82, "2000");
             tituloExportacao(f, 1, 1, "2026-12-16", "1000");
             tituloExportacao(f, 2, 2, "2026-12-17", "500");
             tituloExportacao(f, 3, 3, "2026-12-18", "300");
         },
         kReceipts,
         {"16/12/2026|700.00", "17/12/2026|400.00"}},
        {"TitleOnContainersOfTwoInvoicesOneLine",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             pedidoExportacao(f, 1, {900, 901, 901});
             aplicado(f, 1, 900, "200");
             tituloExportacao(f, 1, 1, "2026-12-16", "1000");
         },
         linhas,
         {"16/12/2026|TIT R1|800.00|0.00|0.00"}},
        // The invoice's proportion is taken over the titles of the report's period, not of the
        // day: each day's summary gives the value of the day's line.
        {"DaySummaryOfExportTitlesAgreesWithTheirLines",
         "Q_RelatorioAnalitico",
         faturaEmDoisDias,
         linhas,
         {"16/12/2026|TIT R1|300.00|0.00|0.00", "17/12/2026|TIT R2|200.00|0.00|0.00"}},
        // An invoice whose titles fall on both sides of the period's end: each title's part of
        // the 500 applied is taken over both (600 and 400 of 1,000), whatever the period, so the
        // daily report's line after the period holds the second title's 200.
        {"InvoiceOnBothSidesOfThePeriodsEndAnalytic",
         "Q_RelatorioAnalitico",
         faturaNosDoisLadosDoFim,
         linhas,
         {"16/12/2026|TIT R1|300.00|0.00|0.00"}},
        {"InvoiceOnBothSidesOfThePeriodsEndDaily",
         "Q_Relatorio",
         faturaNosDoisLadosDoFim,
         kReceipts,
         {"16/12/2026|300.00", "A VENCER|200.00"}},
        {"DaySummaryOfTheFirstDay",
         "Q_Resumo",
         [](FluxoFixture& f) {
             faturaEmDoisDias(f);
             f.dataResumo = QDate(2026, 12, 16);
         },
         resumo,
         {"RECEBER|300.00"}},
        {"DaySummaryOfTheSecondDay",
         "Q_Resumo",
         [](FluxoFixture& f) {
             faturaEmDoisDias(f);
             f.dataResumo = QDate(2026, 12, 17);
         },
         resumo,
         {"RECEBER|200.00"}},
        {"WholeSummaryOfExportTitles",
         "Q_ResumoFinal",
         faturaEmDoisDias,
         resumo,
         {"RECEBER|500.00"}},
        // 200 dollars split 100/100: (100 - 50) x 5.20 + 100 x 5.00.
        {"PayableWithTwoContractsSplitsItsAmount",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             pagarEmDolar(f);
             contrato(f, 2, "100", "5.2", "50");
             contrato(f, 3, "100", "5", "0");
         },
         {"data", "valor_despesa_bruta"},
         {"16/12/2026|760.00"}},
        // Another payable's contract of the same company takes no share of payable 1's 200
        // dollars: 100 x 5.20 + 100 x 5.00 as above, and payable 2's own 50 x 6.00.
        {"ContractsOfAnotherPayableTakeNoShare",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             pagarEmDolar(f);
             contrato(f, 2, "100", "5.2", "0");
             contrato(f, 3, "100", "5", "0");
             f.pagar(2, "2026-12-17", "250", "codigo_indice = 2");
             f.exec(
                 "INSERT INTO kelvo_fin.contrato_cambio (id_contrato_cambio, codigo_empresa,"
                 " numero_contrato, sequencial_titulo_pagar, moeda, data_contrato, valor,"
                 " valor_cambio) VALUES (4, 1, 'CC4', 2, 2, '2026-12-01', 50, 6)");
         },
         linhas,
         {"16/12/2026|TIT P1|0.00|1020.00|0.00", "17/12/2026|TIT P2|0.00|300.00|0.00"}},
        // Contracts of 150 and 50 dollars: 150 x 5.20 + (50 - 20) x 4.00.
        {"PayableWithContractsOfOtherAmountsAndRates",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             pagarEmDolar(f);
             contrato(f, 2, "150", "5.2", "0");
             contrato(f, 3, "50", "4", "20");
         },
         linhas,
         {"16/12/2026|TIT P1|0.00|900.00|0.00"}},
        // A contract that moved more than its part adds nothing; it takes nothing off the other.
        {"ContractMovedBeyondItsPartAddsNothing",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             pagarEmDolar(f);
             contrato(f, 2, "100", "5.2", "150");
             contrato(f, 3, "100", "5", "0");
         },
         linhas,
         {"16/12/2026|TIT P1|0.00|500.00|0.00"}},
        // 120 and 80 dollars of cost, 50 moved taken off by the same shares: (120 - 30) x 5.20
        // and (80 - 20) x 5.20.
        {"OneContractTwoCostRows",
         "Q_Relatorio",
         [](FluxoFixture& f) {
             pagarEmDolar(f);
             f.custo(1, 100, "600");
             f.custo(1, 192, "400");
             contrato(f, 2, "200", "5.2", "50");
         },
         {"data", "valor_despesa_bruta", "valor_frete", "valor_despesa"},
         {"16/12/2026|780.00|312.00|468.00"}},
        {"OneContractTwoCostRowsInTheAnalyticLine",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             pagarEmDolar(f);
             f.custo(1, 100, "600");
             f.custo(1, 192, "400");
             contrato(f, 2, "200", "5.2", "50");
         },
         linhas,
         {"16/12/2026|TIT P1|0.00|468.00|0.00", "16/12/2026|TIT P1|0.00|0.00|312.00"}},
    };
}

INSTANTIATE_TEST_SUITE_P(ExportAndExchange, StatementCases, ::testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace fluxo::test
