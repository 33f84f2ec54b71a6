// The analytic statement, the summaries by financial group, the opening balance and the list of
// local companies, on small data.
#include <QRegularExpression>

#include "cashflow/FluxoFixture.h"

namespace fluxo::test {
namespace {

const QStringList kLine = {"tipo_lancamento",       "descricao_data", "documento",
                           "nome_entidade",         "valor_receita",  "valor_despesa",
                           "valor_pecuarista",      "valor_comissao", "valor_frete",
                           "valor_despesa_pendente"};

// Suppliers 2 "ZETA" and 3 "ALFA", each with a payable on the same day and one overdue.
void twoSuppliers(FluxoFixture& f) {
    f.exec(
        "INSERT INTO kelvo_mat.fornecedor (codigo_fornecedor, razao_social)"
        " VALUES (2, 'ZETA'), (3, 'ALFA')");
    f.pagar(1, "2026-12-16", "10", "codigo_fornecedor = 2");
    f.pagar(2, "2026-12-16", "20", "codigo_fornecedor = 3");
    f.pagar(3, "2026-12-01", "30", "codigo_fornecedor = 2");
    f.pagar(4, "2026-12-02", "40", "codigo_fornecedor = 3");
}

std::vector<StatementCase> analyticCases() {
    const QStringList order = {"descricao_data", "documento", "nome_entidade"};
    return {
        // Six days before the period start is overdue, five days is "overdue up to 5 days";
        // after the period nothing; dias counts from the base date either way.
        {"DateClassesFiveDaysEitherSide",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             f.pagar(1, "2026-12-09", "10");
             f.pagar(2, "2026-12-10", "20");
             f.receber(3, "2026-12-18", "30");
             f.pagar(4, "2027-01-15", "40");
             f.receber(5, "2026-12-14", "50");
         },
         {"ordem", "descricao_data", "documento", "dias"},
         {"1|VENCIDOS|TIT P1|6", "2|VENCIDOS 5 DIAS|TIT R5|1", "2|VENCIDOS 5 DIAS|TIT P2|5",
          "3|18/12/2026|TIT R3|3"}},
        {"WithoutOverdueNoOverdueGroups",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             f.criteria.incluiVencidos = false;
             f.pagar(1, "2026-12-09", "10");
             f.pagar(2, "2026-12-10", "20");
             f.receber(3, "2026-12-18", "30");
         },
         {"descricao_data", "documento"},
         {"18/12/2026|TIT R3"}},
        // Two cost rows of ordinary items make one line; a second payable of the same supplier
        // and day is a line of its own; a payable without cost rows is an ordinary expense.
        {"OneLinePerDocument",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             f.pagar(1, "2026-12-16", "100");
             f.custo(1, 100, "60");
             f.custo(1, 102, "40");
             f.pagar(2, "2026-12-16", "50");
         },
         kLine,
         {"02|16/12/2026|TIT P1|FORNECEDOR UM|0.00|100.00|0.00|0.00|0.00|0.00",
          "02|16/12/2026|TIT P2|FORNECEDOR UM|0.00|50.00|0.00|0.00|0.00|0.00"}},
        {"EntryKindsAndColumnsOfEachSource",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             f.receber(1, "2026-12-16", "1");
             f.pagar(2, "2026-12-16", "2", "situacao_aprovacao = 'P'");
             f.pagar(3, "2026-12-16", "4");
             f.custo(3, 191, "4");
             f.chequePagar(4, "2026-12-16", "8");
             f.ordemCompra(5, "16", "2026-12-16", "100");
             f.ordemGado(6, 500, "2026-12-16", "32", {{"2026-12-16", "100"}});
         },
         kLine,
         {"01|16/12/2026|TIT R1|CLIENTE UM|1.00|0.00|0.00|0.00|0.00|0.00",
          "03|16/12/2026|OC(Gado)          6|DONO 500|0.00|0.00|32.00|0.00|0.00|0.00",
          "04|16/12/2026|TIT P3|FORNECEDOR UM|0.00|0.00|0.00|4.00|0.00|0.00",
          "06|16/12/2026|CHE 4|NOMINAL 4|0.00|8.00|0.00|0.00|0.00|0.00",
          "07|16/12/2026|OC(Supr)          5|FORNECEDOR UM|0.00|16.00|0.00|0.00|0.00|0.00",
          "07|16/12/2026|TIT P2|FORNECEDOR UM|0.00|0.00|0.00|0.00|0.00|2.00"}},
        {"PendingPayableCountsWithItsColumnWhenTheCompanySaysSo",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             f.incluirTituloPendenteFluxo = 1;
             f.pagar(2, "2026-12-16", "2", "situacao_aprovacao = 'P'");
             f.custo(2, 192, "2");
         },
         kLine,
         {"05|16/12/2026|TIT P2|FORNECEDOR UM|0.00|0.00|0.00|0.00|2.00|0.00"}},
        {"FavouredPartyNamedWhenTheSystemSaysSo",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_mat.fornecedor (codigo_fornecedor, razao_social)"
                 " VALUES (2, 'FAVORECIDO');"
                 "INSERT INTO kelvo.parametro_sistema (nome, valor)"
                 " VALUES ('VISUALIZA_FORNECEDOR_FAVORECID', '1')");
             f.pagar(1, "2026-12-16", "10", "codigo_favorecido = 2");
             f.pagar(2, "2026-12-16", "20");
         },
         {"documento", "nome_entidade"},
         {"TIT P1|FAVORECIDO", "TIT P2|FORNECEDOR UM"}},
        // A cheque of a company without cash-flow parameters counts without floating days, as in
        // the daily report and the summaries.
        {"ChequeReceivableOfACompanyWithoutParametersHasNoFloatingDays",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             f.exec("INSERT INTO kelvo_fin.parametro_fluxo_caixa VALUES (1, 1)");
             f.chequeReceber(1, "2026-12-17", "100");
             f.chequeReceber(2, "2026-12-17", "50", "codigo_empresa = 2, codigo_empresa_local = 2");
         },
         {"descricao_data", "documento", "valor_receita"},
         {"17/12/2026|CHE 2|50.00", "18/12/2026|CHE 1|100.00"}},
        {"ExportInvoiceLinesPerTitle",
         "Q_RelatorioAnalitico",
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
                 " id_invoice, data, valor) VALUES (1, 77, '2026-12-10', 500)");
             f.receber(1, "2026-12-16", "600");
             f.receber(2, "2026-12-16", "400");
             f.exec("INSERT INTO kelvo_fin.relacionamento_titulo_receber VALUES (1, 1), (2, 1)");
         },
         {"documento", "valor_receita"},
         {"TIT R1|300.00", "TIT R2|200.00"}},
        // A commission forecast dated before the period forms a day group even without
        // overdue values; agents without an entity drop out here.
        {"AgentCommissionForecastIsAlwaysOfThePeriod",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             f.criteria.incluiVencidos = false;
             f.assessor(700, "ASSESSOR");
             f.fechamento("CC", 10, 0);
             f.lancamentoEntidade(1, 700, "CG", "2026-12-01", "25");
         },
         {"tipo_lancamento", "descricao_data", "documento", "nome_entidade", "valor_comissao"},
         {"04|10/12/2026|PREVISAO|ASSESSOR|25.00"}},
        // A commission due after the period is left out here (the daily statement keeps it).
        {"ForecastDueAfterThePeriodLeftOut",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) {
             f.representante(1, 800, "REPRESENTANTE UM");
             f.fechamento("CV", 10, 40);
             f.lancamentoRepresentante(1, 1, "2026-12-16", "5");
         },
         {"descricao_data", "documento"},
         {}},
        // Sales freight names the carrier; a load list without one counts as in the daily report
        // (1 + 4 under the carrier, 8 without a name).
        {"SalesFreightForecastNamesTheCarrier",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) { f.fretesVenda(); },
         kLine,
         {"05|18/12/2026|PREVISAO|TRANSPORTES|0.00|0.00|0.00|0.00|5.00|0.00",
          "05|18/12/2026|PREVISAO||0.00|0.00|0.00|0.00|8.00|0.00"}},
        {"CommissionForecastsNameTheAgentOrTheRepresentative",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) { f.previsoesComissao(); },
         {"tipo_lancamento", "descricao_data", "documento", "nome_entidade", "codigo_empresa",
          "valor_comissao"},
         {"04|10/12/2026|PREVISAO|ASSESSOR|1|1.00",
          "04|18/12/2026|PREVISAO|REPRESENTANTE DOIS|1|4.00",
          "04|18/12/2026|PREVISAO|REPRESENTANTE UM|1|70.00"}},
        // One line per order, each payment line's share rounded to the cent.
        {"CattleSharesPerOrderToTheCent",
         "Q_RelatorioAnalitico",
         [](FluxoFixture& f) { f.gadoEmDuasParcelas(); },
         {"descricao_data", "documento", "valor_pecuarista"},
         {"18/12/2026|OC(Gado)          1|5.01", "18/12/2026|OC(Gado)          2|5.01",
          "21/12/2026|OC(Gado)          1|5.01", "21/12/2026|OC(Gado)          2|5.01"}},
        {"OrderedByDocument",
         "Q_RelatorioAnalitico",
         twoSuppliers,
         order,
         {"VENCIDOS|TIT P3|ZETA", "VENCIDOS|TIT P4|ALFA", "16/12/2026|TIT P1|ZETA",
          "16/12/2026|TIT P2|ALFA"},
         0},
        {"OrderedByEntityThenDateWhenOverdue",
         "Q_RelatorioAnalitico",
         twoSuppliers,
         order,
         {"VENCIDOS|TIT P4|ALFA", "VENCIDOS|TIT P3|ZETA", "16/12/2026|TIT P2|ALFA",
          "16/12/2026|TIT P1|ZETA"},
         1},
        {"OrderedByDateThenEntity",
         "Q_RelatorioAnalitico",
         twoSuppliers,
         order,
         {"VENCIDOS|TIT P3|ZETA", "VENCIDOS|TIT P4|ALFA", "16/12/2026|TIT P2|ALFA",
          "16/12/2026|TIT P1|ZETA"},
         2},
    };
}

// Receipts of 1,000 in the group RECEITAS and payables of 400 in CUSTOS on 16/12; a receipt
// whose account has no group and a farmer payment without group fall under the fallback
// labels; a payable pending approval adds nothing; 300 more on 17/12.
void groups(FluxoFixture& f) {
    f.exec(
        "INSERT INTO kelvo_ger.grupo_empenho VALUES (1, 'RECEITAS'), (2, 'CUSTOS');"
        "INSERT INTO kelvo_fis.conta_contabil (codigo_conta_contabil, codigo_empresa, conta,"
        " descricao, codigo_grupo_empenho) VALUES (1, 1, 100, 'VENDAS', 1),"
        " (2, 1, 102, 'DIVERSOS', 2)");
    f.receber(1, "2026-12-16", "1000");
    f.pagar(2, "2026-12-16", "400");
    f.custo(2, 102, "400");
    f.receber(3, "2026-12-16", "50", "codigo_empenho = 192");
    f.pagar(4, "2026-12-16", "70");
    f.custo(4, 190, "70");
    f.pagar(5, "2026-12-16", "999", "situacao_aprovacao = 'P'");
    f.custo(5, 102, "999");
    f.receber(6, "2026-12-17", "300");
    f.dataResumo = QDate(2026, 12, 16);
}

// Freight to pay on a sales invoice that was cancelled, due 18/12.
void cancelledInvoiceFreight(FluxoFixture& f) {
    f.transportadora(1, 600, "TRANSPORTES");
    f.fechamento("FV", 10, 8);
    f.freteVenda(1, 1, "45", "situacao = 'C'");
    f.dataResumo = QDate(2026, 12, 18);
}

std::vector<StatementCase> summaryCases() {
    const QStringList cols = {"grupo_empenho", "valor"};
    return {
        {"DayByFinancialGroupWithFallbackLabels",
         "Q_Resumo",
         groups,
         cols,
         {"CUSTOS|-400.00", "PECUARISTA|-70.00", "RECEBER|50.00", "RECEITAS|1000.00"}},
        {"WholeReportByFinancialGroup",
         "Q_ResumoFinal",
         groups,
         cols,
         {"CUSTOS|-400.00", "PECUARISTA|-70.00", "RECEBER|50.00", "RECEITAS|1300.00"}},
        // Company 2 is a branch of company 1 and takes its chart of accounts.
        {"BranchUsesTheChartOfItsCompany",
         "Q_ResumoFinal",
         [](FluxoFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_ger.grupo_empenho VALUES (1, 'RECEITAS');"
                 "INSERT INTO kelvo_fis.conta_contabil (codigo_conta_contabil, codigo_empresa,"
                 " conta, descricao, codigo_grupo_empenho) VALUES (1, 1, 100, 'VENDAS', 1);"
                 "INSERT INTO kelvo_fis.filial VALUES (1, 2, 0), (1, 1, 0)");
             f.receber(1, "2026-12-16", "500", "codigo_empresa = 2, codigo_empresa_local = 2");
             f.receber(2, "2026-12-16", "20", "codigo_empenho = 102");
         },
         cols,
         {"RECEBER|20.00", "RECEITAS|500.00"}},
        // Sales freight of an invoice not issued counts nowhere, the whole report's summary
        // included (it sums what the report's lines hold).
        {"SalesFreightOfIssuedInvoicesOnlyInTheWholeReport",
         "Q_ResumoFinal",
         cancelledInvoiceFreight,
         cols,
         {}},
        {"SalesFreightOfIssuedInvoicesOnlyInTheDay", "Q_Resumo", cancelledInvoiceFreight, cols, {}},
        // The representatives' commission falls under the group of their account; the agent's
        // (no account) under the fallback label.
        {"CommissionForecastsByTheRepresentativesAccount",
         "Q_ResumoFinal",
         [](FluxoFixture& f) {
             f.exec(
                 "INSERT INTO kelvo_ger.grupo_empenho VALUES (3, 'REPRESENTANTES');"
                 "INSERT INTO kelvo_fis.conta_contabil (codigo_conta_contabil, codigo_empresa,"
                 " conta, descricao, codigo_grupo_empenho) VALUES (3, 1, 300, 'COMISSOES', 3)");
             f.previsoesComissao();
             f.exec("UPDATE kelvo_fin.representante SET codigo_conta_contabil = 3");
         },
         cols,
         {"COMISSÕES|-1.00", "REPRESENTANTES|-74.00"}},
    };
}

std::vector<StatementCase> openingBalanceCases() {
    const QStringList cols = {"saldo"};
    auto account = [](FluxoFixture& f) {
        f.exec("UPDATE kelvo_fin.conta_corrente SET saldo_inicial = 1000, valor_limite = 500");
    };
    return {
        {"BalanceDebitsCreditsAndLimit",
         "Q_Saldo_Inicial",
         [account](FluxoFixture& f) {
             account(f);
             f.exec("INSERT INTO kelvo_fin.saldo_conta VALUES (1, '2026-12-15', 300, 100)");
         },
         cols,
         {"1300.00"}},
        // No daily balance in the period: no limit. A cheque due after the base date is added,
        // one due on it is not; an electronic payment of the period is taken off even after the
        // base date.
        {"LimitOnlyWithADailyBalanceChequesAndElectronicPayments",
         "Q_Saldo_Inicial",
         [account](FluxoFixture& f) {
             account(f);
             f.chequePagar(1, "2026-12-20", "250");
             f.chequePagar(2, "2026-12-15", "1");
             f.exec(
                 "INSERT INTO kelvo_fin.pagamento_eletronico VALUES (1, 1, 'E', '2026-12-10',"
                 " '2026-12-20'), (2, 1, 'G', '2026-12-10', '2026-12-20');"
                 "INSERT INTO kelvo_fin.item_pagamento_eletronico (sequencial_pagamento, valor)"
                 " VALUES (1, 80), (2, 7)");
         },
         cols,
         {"1170.00"}},
        {"NoQualifyingAccountGivesNothing",
         "Q_Saldo_Inicial",
         [](FluxoFixture& f) { f.exec("UPDATE kelvo_fin.conta_corrente SET ativa = 'N'"); },
         cols,
         {""}},
        {"LocalCompanyChoosesTheAccounts",
         "Q_Saldo_Inicial",
         [account](FluxoFixture& f) {
             account(f);
             f.exec(
                 "INSERT INTO kelvo_fin.conta_corrente (sequencial_conta_corrente,"
                 " codigo_empresa, banco, agencia, numero_conta, descricao, saldo_inicial)"
                 " VALUES (2, 2, '1', '1', '2', 'CONTA DOIS', 7)");
             f.criteria.empresaLocal = 2;
         },
         cols,
         {"7.00"}},
        {"LocalCompaniesWithTheChoiceOfAll",
         "Q_EmpresaLocal",
         nullptr,
         {"codigo_empresa", "razao_social"},
         {"1|( 01) FRIGORIFICO UM", "2|( 02) FRIGORIFICO DOIS", "0|<Todas>"}},
    };
}

// The summaries of every date group in one statement give each day what the day summary gives
// it (groups and fallback labels, export titles of one invoice on two days, sales freight of an
// invoice not issued), and the overdue group the sum of all its days.
TEST(DaySummaries, EveryDayAsItsOwnSummary) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    groups(f);
    f.pagar(7, "2026-12-01", "25");
    f.pagar(8, "2026-12-02", "5");  // the overdue group holds both days
    cancelledInvoiceFreight(f);
    f.exec(
        "INSERT INTO kelvo_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente,"
        " numero_pedido, data_pedido) VALUES (9, 1, 1, 9, '2026-12-01');"
        "INSERT INTO kelvo_ven.container (id_container, sequencial_pedido, id_invoice,"
        " numero_container) VALUES (9, 9, 77, 'C9');"
        "INSERT INTO kelvo_fin.contrato_cambio (id_contrato_cambio, codigo_empresa,"
        " numero_contrato, id_invoice, moeda, data_contrato, valor, valor_cambio)"
        " VALUES (9, 1, 'CC9', 77, 1, '2026-12-01', 500, 1);"
        "INSERT INTO kelvo_fin.movimento_contrato_cambio (id_contrato_cambio, id_invoice, data,"
        " valor) VALUES (9, 77, '2026-12-10', 500)");
    f.receber(10, "2026-12-16", "600");
    f.receber(11, "2026-12-17", "400");
    f.exec("INSERT INTO kelvo_fin.relacionamento_titulo_receber VALUES (10, 9), (11, 9)");

    const QStringList all = f.run("Q_ResumoDias", {"descricao_data", "grupo_empenho", "valor"});
    QStringList groups;
    for (const QString& row : all)
        if (!groups.contains(row.section('|', 0, 0))) groups << row.section('|', 0, 0);
    EXPECT_EQ(groups, QStringList({"VENCIDOS", "16/12/2026", "17/12/2026"}));
    for (const QString& day : groups.mid(1)) {
        f.dataResumo = QDate::fromString(day, "dd/MM/yyyy");
        QStringList expected;
        for (const QString& row : f.run("Q_Resumo", {"grupo_empenho", "valor"}))
            expected << day + '|' + row;
        EXPECT_EQ(all.filter(QRegularExpression('^' + day)), expected) << day.toStdString();
    }
    // the overdue group's summary covers all of its days, not the day of one document
    EXPECT_EQ(all.filter(QRegularExpression("^VENCIDOS")), QStringList{"VENCIDOS|PAGAR|-30.00"});
}

INSTANTIATE_TEST_SUITE_P(ReportAnalytic, StatementCases, ::testing::ValuesIn(analyticCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(ReportSummary, StatementCases, ::testing::ValuesIn(summaryCases()),
                         caseName);
INSTANTIATE_TEST_SUITE_P(ReportOpeningBalance, StatementCases,
                         ::testing::ValuesIn(openingBalanceCases()), caseName);

// The opening balance of all local companies counts only the accounts of the companies the user
// may work with: run by a user granted company 1, it leaves out the account of company 2, and a
// local company that is not granted has no accounts at all.
TEST(OpeningBalance, AllLocalCompaniesCountTheGrantedOnesOnly) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    f.exec(
        "UPDATE kelvo_fin.conta_corrente SET saldo_inicial = 1000;"
        "INSERT INTO kelvo_fin.conta_corrente (sequencial_conta_corrente, codigo_empresa, banco,"
        " agencia, numero_conta, descricao, saldo_inicial) VALUES (2, 2, '1', '1', '2', 'DOIS', "
        "7)");
    f.criteria.empresaLocal = 0;
    EXPECT_EQ(f.run("Q_Saldo_Inicial", {"saldo"}), QStringList{"1007.00"});  // administrator
    const QString usuario = "dora_" + f.db().name();
    f.exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE kelvo_user;"
                          "INSERT INTO kelvo.usuario_empresa VALUES ('%1', 1);"
                          "SET SESSION AUTHORIZATION %1")
               .arg(usuario));
    EXPECT_EQ(f.run("Q_Saldo_Inicial", {"saldo"}), QStringList{"1000.00"});
    f.criteria.empresaLocal = 2;
    EXPECT_EQ(f.run("Q_Saldo_Inicial", {"saldo"}), QStringList{""});
    // a user that the tables' policies let through (as they do the objects' owner) is held to
    // its granted companies by the statement itself
    const QString dono = usuario + "_dono";
    f.exec(QStringLiteral("RESET SESSION AUTHORIZATION;"
                          "CREATE ROLE %1 LOGIN BYPASSRLS IN ROLE kelvo_user;"
                          "INSERT INTO kelvo.usuario_empresa VALUES ('%1', 1);"
                          "SET SESSION AUTHORIZATION %1")
               .arg(dono));
    f.criteria.empresaLocal = 0;
    EXPECT_EQ(f.run("Q_Saldo_Inicial", {"saldo"}), QStringList{"1000.00"});
    f.exec("RESET SESSION AUTHORIZATION; DELETE FROM kelvo.usuario_empresa; DROP ROLE " + usuario +
           "; DROP ROLE " + dono);
}

}  // namespace
}  // namespace fluxo::test
