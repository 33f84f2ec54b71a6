// The realized cash flow (FluxoRealizado, Q_Realizado, Q_RealizadoClasses) on small hand-made
// data: period Tuesday 01/12/2026 .. Saturday 05/12/2026, today 15/12/2026, account 1 of company
// 1 with the fixture's cheque kind 1 (debit, cleared later), a fee kind 2 (debit) and a deposit
// kind 3 (credit).
#include <gtest/gtest.h>

#include "access/Database.h"
#include "access/StatementWaiter.h"
#include "cashflow/FluxoFixture.h"
#include "cashflow/FluxoRealizado.h"

namespace fluxo::test {
namespace {

using cashflow::CriteriosFluxo;
using cashflow::ErroCriterio;
using cashflow::FluxoRealizado;
using cashflow::ResultadoRealizado;

const QDate kHoje(2026, 12, 15);

void periodo(FluxoFixture& f) {
    f.criteria.dataInicial = QDate(2026, 12, 1);
    f.criteria.dataFinal = QDate(2026, 12, 5);
    f.exec(
        "INSERT INTO kelvo_fin.especie_movimento (codigo_especie_movimento, descricao, tipo,"
        " compensacao) VALUES (2, 'TARIFA', 'D', 0), (3, 'DEPOSITO', 'C', 0)");
}

// A bank movement of account 1: kind, date, amount and more columns.
void movimento(FluxoFixture& f, int seq, int especie, const QString& data, const QString& valor,
               const QString& set = QString()) {
    f.exec(QStringLiteral("INSERT INTO kelvo_fin.movimento_bancario (sequencial_movimento_bancario,"
                          " sequencial_conta_corrente, codigo_especie_movimento, data, valor)"
                          " VALUES (%1, 1, %2, '%3', %4)")
               .arg(seq)
               .arg(especie)
               .arg(data, valor));
    if (!set.isEmpty())
        f.exec(QStringLiteral("UPDATE kelvo_fin.movimento_bancario SET %1"
                              " WHERE sequencial_movimento_bancario = %2")
                   .arg(set)
                   .arg(seq));
}

void baixa(FluxoFixture& f, const char* tabela, const char* chave, int seq, const QString& data,
           const QString& valor, const QString& movimento = QStringLiteral("NULL")) {
    f.exec(QStringLiteral("INSERT INTO kelvo_fin.%1 (%2, data_baixa, valor,"
                          " sequencial_movimento_bancario) VALUES (%3, '%4', %5, %6)")
               .arg(tabela, chave)
               .arg(seq)
               .arg(data, valor, movimento));
}
void baixaReceber(FluxoFixture& f, int seq, const QString& data, const QString& valor,
                  const QString& mov = QStringLiteral("NULL")) {
    baixa(f, "baixa_titulo_receber", "sequencial_titulo_receber", seq, data, valor, mov);
}
void baixaPagar(FluxoFixture& f, int seq, const QString& data, const QString& valor,
                const QString& mov = QStringLiteral("NULL")) {
    baixa(f, "baixa_titulo_pagar", "sequencial_titulo_pagar", seq, data, valor, mov);
}

// What a run shows, as text: each day with money ("dd|receber|pagar|pecuarista|comissões|
// fretes|outros"), then each kind with money ("CLASSE valor").
QStringList mostra(const ResultadoRealizado& r) {
    QStringList out;
    for (const auto& d : r.dias) {
        const QList<core::Decimal> v = {d.receita,  d.despesa, d.pecuarista,
                                        d.comissao, d.frete,   d.outros};
        if (std::all_of(v.begin(), v.end(), [](const core::Decimal& x) { return x.isZero(); }))
            continue;
        QStringList cells = {d.data.toString(QStringLiteral("dd"))};
        for (const auto& x : v) cells << x.toString(2);
        out << cells.join('|');
    }
    for (const auto& c : r.classes)
        if (!c.valor.isZero()) out << c.classe + " " + c.valor.toString(2);
    return out;
}

ResultadoRealizado roda(FluxoFixture& f) {
    return FluxoRealizado(kHoje).executa(f.criteria);
}

struct Caso {
    const char* name;
    std::function<void(FluxoFixture&)> setup;
    QStringList expected;
};
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.name;
}

const Caso kCasos[] = {
    {"ReceivableSettledInTwoPartsOnOneDay",
     [](FluxoFixture& f) {
         f.receber(1, "2026-12-10", "100");
         baixaReceber(f, 1, "2026-12-02", "60");
         baixaReceber(f, 1, "2026-12-02", "40");
         baixaReceber(f, 1, "2026-11-30", "1");  // before the period
     },
     {"02|100.00|0.00|0.00|0.00|0.00|0.00", "RECEBIMENTO 100.00"}},
    {"PayableSplitOverTwoCostRowsInProportion",
     [](FluxoFixture& f) {
         f.pagar(1, "2026-12-10", "100");
         f.custo(1, 100, "60");
         f.custo(1, 190, "40");
         baixaPagar(f, 1, "2026-12-03", "50");
     },
     {"03|0.00|30.00|20.00|0.00|0.00|0.00", "PAGAMENTO -50.00"}},
    {"LastCostRowTakesTheCentLeft",
     [](FluxoFixture& f) {
         f.pagar(1, "2026-12-10", "30");
         f.custo(1, 190, "10");
         f.custo(1, 191, "10");
         f.custo(1, 192, "10");
         baixaPagar(f, 1, "2026-12-03", "100");
     },
     {"03|0.00|0.00|33.33|33.33|33.34|0.00", "PAGAMENTO -100.00"}},
    {"PayableWithoutCostRowsWholeOnPagar",
     [](FluxoFixture& f) {
         f.pagar(1, "2026-12-10", "100");
         baixaPagar(f, 1, "2026-12-04", "99.99");
     },
     {"04|0.00|99.99|0.00|0.00|0.00|0.00", "PAGAMENTO -99.99"}},
    {"ExchangePayableAtTheSettledAmountInReais",
     [](FluxoFixture& f) {
         f.pagar(1, "2026-12-10", "1000", "codigo_indice = 1");
         f.custo(1, 100, "1000");
         f.custo(1, 102, "0");
         f.exec(
             "INSERT INTO kelvo_fin.contrato_cambio (id_contrato_cambio, codigo_empresa,"
             " numero_contrato, sequencial_titulo_pagar, moeda, data_contrato, valor,"
             " valor_cambio) VALUES (1, 1, 'C1', 1, 1, '2026-11-01', 1000, 5.1),"
             " (2, 1, 'C2', 1, 1, '2026-11-02', 1, 5.2)");
         baixaPagar(f, 1, "2026-12-02", "5123.45");
     },
     {"02|0.00|5123.45|0.00|0.00|0.00|0.00", "CAMBIO -5123.45"}},
    {"ReceivedChequeSettlement",
     [](FluxoFixture& f) {
         f.chequeReceber(1, "2026-12-04", "300");
         baixa(f, "baixa_cheque_pre", "sequencial_cheque_pre", 1, "2026-12-04", "300");
     },
     {"04|300.00|0.00|0.00|0.00|0.00|0.00", "CHEQUE_RECEBIDO 300.00"}},
    {"IssuedChequeOnTheDayItClearedAndNotBefore",
     [](FluxoFixture& f) {
         f.chequePagar(1, "2026-12-03", "70", "situacao = 'C', data_conciliacao = '2026-12-03'");
         f.chequePagar(2, "2026-12-03", "80");  // not cleared
         f.chequePagar(3, "2026-12-03", "90", "situacao = 'C', data_conciliacao = '2026-12-07'");
     },
     {"03|0.00|70.00|0.00|0.00|0.00|0.00", "CHEQUE_EMITIDO -70.00"}},
    {"FeeAndDepositWithoutTitleInOutros",
     [](FluxoFixture& f) {
         movimento(f, 1, 2, "2026-12-04", "12.50");
         movimento(f, 2, 3, "2026-12-04", "2.50");
         movimento(f, 3, 3, "2026-12-05", "1");
     },
     {"04|0.00|0.00|0.00|0.00|0.00|-10.00", "05|0.00|0.00|0.00|0.00|0.00|1.00", "MOVIMENTO -9.00"}},
    {"MovementCarryingTwoSettlementsCountedOnce",
     [](FluxoFixture& f) {
         movimento(f, 1, 3, "2026-12-03", "250");
         f.receber(1, "2026-12-03", "100");
         f.receber(2, "2026-12-03", "150");
         baixaReceber(f, 1, "2026-12-03", "100", "1");
         baixaReceber(f, 2, "2026-12-03", "150", "1");
         // a cheque that paid a payable counts as the payable's settlement
         f.chequePagar(2, "2026-12-03", "40", "situacao = 'C', data_conciliacao = '2026-12-04'");
         f.pagar(3, "2026-12-03", "40");
         baixaPagar(f, 3, "2026-12-03", "40", "2");
     },
     {"03|250.00|40.00|0.00|0.00|0.00|0.00", "RECEBIMENTO 250.00", "PAGAMENTO -40.00"}},
    {"SettlementMovedToAnotherDayCountsThereOnly",
     [](FluxoFixture& f) {
         f.receber(1, "2026-12-10", "100");
         baixaReceber(f, 1, "2026-12-02", "100");
         f.exec("UPDATE kelvo_fin.baixa_titulo_receber SET data_baixa = '2026-12-04'");
     },
     {"04|100.00|0.00|0.00|0.00|0.00|0.00", "RECEBIMENTO 100.00"}},
    {"SettlementOfATitleWhoseDueDateMovedCountsOnce",
     [](FluxoFixture& f) {
         f.pagar(1, "2026-12-02", "100");
         f.custo(1, 100, "100");
         baixaPagar(f, 1, "2026-12-02", "40");
         f.exec(
             "UPDATE kelvo_fin.titulo_pagar SET data_vencimento = '2027-03-01',"
             " situacao_aprovacao = 'P'");
     },
     {"02|0.00|40.00|0.00|0.00|0.00|0.00", "PAGAMENTO -40.00"}},
    {"CardReceiptSettledAtIssueOnItsProjectedDay",
     [](FluxoFixture& f) {
         f.exec(
             "INSERT INTO kelvo_pdv.cartao_tarifa (id_cartao_tarifa, descricao,"
             " data_liquidacao_titulo) VALUES (1, 'NA EMISSAO', 'E'), (2, 'NO VENCIMENTO', 'V');"
             "INSERT INTO kelvo_pdv.cupom_recebimento (id_cupom_recebimento, codigo_empresa,"
             " id_cartao_tarifa, data, valor) VALUES (1, 1, 1, '2026-12-02', 10),"
             " (2, 1, 2, '2026-12-02', 20);"
             "INSERT INTO kelvo_fin.especie_cobranca (id_especie_cobranca, descricao, floating)"
             " VALUES (1, 'CARTAO', 2)");
         // settled at issue on 02/12, due 02/12 + 2 days: the card company pays on 04/12
         f.receber(1, "2026-12-02", "10", "id_cupom_recebimento = 1, id_especie_cobranca = 1");
         baixaReceber(f, 1, "2026-12-02", "10");
         // one due inside, its projected day (06/12, a Sunday, or the Monday) after the
         // period: not realized in it
         f.receber(2, "2026-12-04", "5", "id_cupom_recebimento = 1, id_especie_cobranca = 1");
         baixaReceber(f, 2, "2026-12-02", "5");
         // a card receipt settled on its due date is an ordinary settlement
         f.receber(3, "2026-12-02", "20", "id_cupom_recebimento = 2");
         baixaReceber(f, 3, "2026-12-02", "20");
     },
     {"02|20.00|0.00|0.00|0.00|0.00|0.00", "04|10.00|0.00|0.00|0.00|0.00|0.00",
      "RECEBIMENTO 30.00"}},
};

// Company filters: receivables of company 1 (local 1) and company 2 (local 2), and a fee on the
// account of company 1.
void duasEmpresas(FluxoFixture& f) {
    f.receber(1, "2026-12-10", "100");
    f.receber(2, "2026-12-10", "200", "codigo_empresa = 2, codigo_empresa_local = 2");
    baixaReceber(f, 1, "2026-12-02", "100");
    baixaReceber(f, 2, "2026-12-02", "200");
    movimento(f, 1, 2, "2026-12-02", "1");
}

const Caso kEmpresas[] = {
    {"AllCompanies",
     [](FluxoFixture& f) { duasEmpresas(f); },
     {"02|300.00|0.00|0.00|0.00|0.00|-1.00", "RECEBIMENTO 300.00", "MOVIMENTO -1.00"}},
    {"ChosenCompanyList",
     [](FluxoFixture& f) {
         duasEmpresas(f);
         f.escolheEmpresas({2});
     },
     {"02|200.00|0.00|0.00|0.00|0.00|0.00", "RECEBIMENTO 200.00"}},
    {"LocalCompany",
     [](FluxoFixture& f) {
         duasEmpresas(f);
         f.criteria.empresaLocal = 1;
     },
     {"02|100.00|0.00|0.00|0.00|0.00|-1.00", "RECEBIMENTO 100.00", "MOVIMENTO -1.00"}},
    // a document with no local company is its own company's: its money went through that
    // company's accounts (all local companies, its company, not another one)
    {"NoLocalCompanyCountsAsItsOwnCompany",
     [](FluxoFixture& f) {
         f.receber(3, "2026-12-10", "7", "codigo_empresa = 2, codigo_empresa_local = NULL");
         baixaReceber(f, 3, "2026-12-03", "7");
     },
     {"03|7.00|0.00|0.00|0.00|0.00|0.00", "RECEBIMENTO 7.00"}},
    {"NoLocalCompanyCountsInItsCompanyOnly",
     [](FluxoFixture& f) {
         duasEmpresas(f);
         f.receber(3, "2026-12-10", "7", "codigo_empresa = 2, codigo_empresa_local = NULL");
         baixaReceber(f, 3, "2026-12-03", "7");
         f.criteria.empresaLocal = 2;
     },
     {"02|200.00|0.00|0.00|0.00|0.00|0.00", "03|7.00|0.00|0.00|0.00|0.00|0.00",
      "RECEBIMENTO 207.00"}},
};

class Realizado : public ::testing::TestWithParam<Caso> {};

TEST_P(Realizado, CountsEachPieceOfMoneyOnceInItsColumn) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    periodo(f);
    GetParam().setup(f);
    const ResultadoRealizado r = roda(f);
    EXPECT_EQ(mostra(r), GetParam().expected);
    // whatever the case, the kinds sum to the days' net
    core::Decimal classes;
    for (const auto& c : r.classes) classes += c.valor;
    EXPECT_EQ(classes, r.totalRealizado);
}

std::string nomeCaso(const ::testing::TestParamInfo<Caso>& info) {
    return info.param.name;
}
INSTANTIATE_TEST_SUITE_P(Fontes, Realizado, ::testing::ValuesIn(kCasos), nomeCaso);
INSTANTIATE_TEST_SUITE_P(Empresas, Realizado, ::testing::ValuesIn(kEmpresas), nomeCaso);

// A login granted company 1 only sees nothing of company 2's settlements.
TEST(RealizadoGrants, SettlementsOfACompanyNotGrantedAreInvisible) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    periodo(f);
    duasEmpresas(f);
    const QString usuario = "rita_" + f.db().name();
    f.exec(QStringLiteral("CREATE ROLE %1 LOGIN IN ROLE kelvo_user;"
                          "INSERT INTO kelvo.usuario_empresa VALUES ('%1', 1);"
                          "SET SESSION AUTHORIZATION %1")
               .arg(usuario));
    EXPECT_EQ(mostra(roda(f)), (QStringList{"02|100.00|0.00|0.00|0.00|0.00|-1.00",
                                            "RECEBIMENTO 100.00", "MOVIMENTO -1.00"}));
    f.exec("RESET SESSION AUTHORIZATION; DELETE FROM kelvo.usuario_empresa; DROP ROLE " + usuario);
}

// The running balance starts from the account's balance at the period's start (the issued cheque
// booked before it and not cleared by then added back: it counts when it clears), every day of
// the period is a line, and what the accounts' daily totals say beyond the realized money and the
// cheques' timing is the difference, to the cent.
TEST(RealizadoConciliacao, DifferenceIsExactlyTheDiscrepancyInTheDailyBalances) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    periodo(f);
    f.exec("UPDATE kelvo_fin.conta_corrente SET saldo_inicial = 1000");
    // booked 20/11, cleared 02/12
    f.chequePagar(7, "2026-12-02", "40",
                  "data = '2026-11-20', situacao = 'C', data_conciliacao = '2026-12-02'");
    f.chequePagar(5, "2026-12-03", "70", "situacao = 'C', data_conciliacao = '2026-12-03'");
    f.chequePagar(6, "2026-12-20", "80");  // booked 01/12, not cleared
    movimento(f, 1, 3, "2026-12-03", "250");
    f.receber(1, "2026-12-03", "250");
    baixaReceber(f, 1, "2026-12-03", "250", "1");
    movimento(f, 2, 2, "2026-12-04", "12.50");
    f.receber(2, "2026-12-03", "30");
    baixaReceber(f, 2, "2026-12-04", "30");  // in cash: no movement, no daily balance
    // the daily balances, with 7.77 of debit on 04/12 that no movement explains
    f.exec(
        "INSERT INTO kelvo_fin.saldo_conta (sequencial_conta_corrente, data, valor_debito,"
        " valor_credito) VALUES (1, '2026-11-20', 40, 0), (1, '2026-12-01', 150, 0),"
        " (1, '2026-12-03', 0, 250), (1, '2026-12-04', 20.27, 0)");
    const ResultadoRealizado r = roda(f);
    ASSERT_EQ(r.dias.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.dias[i].data, QDate(2026, 12, 1 + i));
    EXPECT_EQ(r.saldoInicial.toString(2), "1000.00");   // 1000 - 40 + 40
    EXPECT_EQ(r.totalRealizado.toString(2), "157.50");  // -40 + 250 - 70 - 12.50 + 30
    EXPECT_EQ(r.dias.last().saldoFinal.toString(2), "1157.50");
    EXPECT_EQ(r.dias[2].saldoAnterior.toString(2), "960.00");
    EXPECT_EQ(r.movimentoContas.toString(2), "79.73");
    EXPECT_EQ(r.chequesACompensar.toString(2), "-40.00");     // -80 booked, +40 cleared
    EXPECT_EQ(r.diferencaConciliacao.toString(2), "-37.77");  // the 7.77 and the cash 30
    // the CSV lines: one a day, the statement's columns
    EXPECT_EQ(r.linhas.linhas.size(), 5);
    EXPECT_EQ(
        r.linhas.colunas,
        (QStringList{"data", "valor_receita", "valor_despesa", "valor_pecuarista", "valor_comissao",
                     "valor_frete", "valor_outros", "saldo_dia", "saldo_anterior", "saldo_final",
                     "valor_contas", "valor_cheques_compensar"}));
    EXPECT_EQ(r.linhas.linhas[3].mid(0, 2), (QStringList{"2026-12-04", "30.00"}));
}

// The period: both dates, in order, a year at most (366 days), not after today; an end after
// today is today, and the run says so.
TEST(RealizadoPeriodo, RefusesOrCapsThePeriod) {
    const FluxoRealizado realizado(kHoje);
    struct {
        QDate de, ate;
        const char* mensagem;  // nullptr: accepted
    } casos[] = {
        {QDate(2026, 12, 10), QDate(2026, 12, 9),
         "Período inválido: a data final (09/12/2026) é anterior à data inicial (10/12/2026)."},
        {QDate(2025, 12, 1), QDate(2026, 12, 2), "O período do realizado vai de no máximo um ano."},
        {QDate(2025, 12, 1), QDate(2026, 12, 1), nullptr},  // 366 days
        {QDate(2024, 1, 1), QDate(2024, 12, 31), nullptr},  // 366 days
        {QDate(2024, 1, 1), QDate(2025, 1, 1), "O período do realizado vai de no máximo um ano."},
        {QDate(2026, 12, 16), QDate(2026, 12, 20),
         "O período começa depois de hoje (15/12/2026): nenhum dia dele foi realizado ainda."},
        {QDate(), QDate(2026, 12, 1), "Informe a data inicial do período."},
    };
    for (const auto& c : casos) {
        CriteriosFluxo k;
        k.dataInicial = c.de;
        k.dataFinal = c.ate;
        try {
            QString aviso = "x";
            const CriteriosFluxo r = realizado.validaPeriodo(k, &aviso);
            EXPECT_EQ(c.mensagem, nullptr) << c.de.toString().toStdString();
            EXPECT_EQ(r.dataFinal, c.ate);
            EXPECT_TRUE(aviso.isEmpty());
        } catch (const ErroCriterio& e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem ? c.mensagem : "(aceito)"));
        }
    }
    CriteriosFluxo k;
    k.dataInicial = QDate(2026, 12, 1);
    k.dataFinal = QDate(2027, 1, 31);
    QString aviso;
    EXPECT_EQ(realizado.validaPeriodo(k, &aviso).dataFinal, kHoje);
    EXPECT_EQ(aviso,
              "Período limitado a hoje (15/12/2026): os dias seguintes ainda não foram "
              "realizados.");
}

// The run's statements go through the statement waiter: cancelled, the run stops with the
// server's cancellation.
TEST(RealizadoExecucao, StopsWhenCancelled) {
    FLUXO_REQUIRE_DB();
    FluxoFixture f;
    periodo(f);
    access::StatementWaiter espera;
    espera.cancel();
    try {
        roda(f);
        ADD_FAILURE() << "the run was not cancelled";
    } catch (const access::DatabaseError& e) {
        EXPECT_TRUE(access::StatementWaiter::isCancellation(e.sqlState()));
    }
}

}  // namespace
}  // namespace fluxo::test
