#pragma once

// Small data for the cash-flow statements, the window and the headless command: a private
// database with the registers every case needs, helpers that insert one document with the fewest
// columns (everything else takes the defaults below, changed afterwards with an optional "col =
// value, ..." list), a runner that opens a statement through the access layer, bound to the
// criteria, as the window does, and the tables of cases built on them (StatementCase, run by the
// StatementCases test).
//
// Registers: companies 1 "FRIGORIFICO UM" and 2 "FRIGORIFICO DOIS"; kind of title 1; budget
// items 100 and 102 (ordinary), 101 (outside the cash flow), 190 (column P, farmers), 191 (O,
// commissions), 192 (F, freight); customer 1 "CLIENTE UM"; supplier 1 "FORNECEDOR UM"; bank
// account 1 of company 1 and cheque kind 1 (debit, cleared later); payment term 1 (30 days);
// index 1, the local currency; kinds of entity 4 (carriers) and 6 (livestock agents).
// Default criteria: base date and period start Tuesday 2026-12-15, period end 2027-01-14,
// all companies, overdue values included, every forecast on, opening balance 0.
//
// Cadastros::Janela, the window's and the headless command's small company instead: companies
// 1, 2 and 12 "FRIGORIFICO DOZE" (titles pending approval counted by company 2 only), kind of
// title 1, budget items 100 and 190, customer 1, supplier 1, index 1, the session's current
// company 1; titles issued 2026-11-01.
// exemploTrabalhado(): opening balance 1,000.00 (typed); overdue receivable 200.00 and payable
// 50.00; on 16/12/2026 payables 400.00, a cattle payment of 100.00 and 30.00 pending approval.

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>

#include "access/Database.h"
#include "cashflow/InstrucoesFluxo.h"
#include "cashflow/VinculoCriterios.h"
#include "support/TestDb.h"

// Failures print the rows as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace fluxo::test {

struct StatementCase;

class FluxoFixture {
  public:
    enum class Cadastros { Instrucoes, Janela };
    explicit FluxoFixture(Cadastros cadastros = Cadastros::Instrucoes);
    ~FluxoFixture();

    TestDb& db() { return *tdb_; }
    void exec(const QString& sql) { tdb_->exec(sql); }

    cashflow::CriteriosFluxo criteria;
    // What a run gives the statements besides its criteria.
    int incluirTituloPendenteFluxo = 0;
    QDate dataResumo;  // the day of Q_Resumo

    // Companies and the IN-list of chosen companies (key 2).
    void empresa(int codigo, const QString& nome);
    void escolheEmpresas(const QList<int>& codigos);

    // Receivable title (company 1, local company 1, customer 1, item 100, issued 2026-12-01, see
    // above).
    void receber(int seq, const QString& vencimento, const QString& valor,
                 const QString& set = QString());
    void baixaReceber(int seq, const QString& data, const QString& valor);
    // Payable title (company 1, local company 1, supplier 1, approved, issued 2026-12-01, see
    // above).
    void pagar(int seq, const QString& vencimento, const QString& valor,
               const QString& set = QString());
    void custo(int seqTitulo, int empenho, const QString& valor);
    // Post-dated cheque received (company 1, local 1, customer 1, item 100, received 2026-12-01).
    void chequeReceber(int seq, const QString& vencimento, const QString& valor,
                       const QString& set = QString());
    // Cheque issued from account 1, not reconciled, issued 2026-12-01.
    void chequePagar(int seq, const QString& vencimento, const QString& valor,
                     const QString& set = QString());
    // Purchase order of company 1 (sent, approved, open) with one item and one payment line.
    void ordemCompra(int numero, const QString& valorItem, const QString& dataPagamento,
                     const QString& percentual);
    // Cattle order of company 1 for owner entity `dono` (also supplier `dono`), one item worth
    // `valor` and one payment line per (date, percentage) pair; an empty date leaves the line
    // without a date of its own.
    void ordemGado(int id, int dono, const QString& dataAbate, const QString& valor,
                   const QList<QPair<QString, QString>>& pagamentos);
    // Advance paid to a cattle owner (payable of origin A with a cost row).
    void adiantamento(int seq, int dono, const QString& valor);

    // Entity of the given kind of entity (4 carrier, 6 livestock agent, 0 none); a carrier,
    // a livestock agent and a sales representative with their entity.
    void entidade(int id, const QString& nome, int tipo = 0);
    void transportadora(int seq, int idEntidade, const QString& nome);
    void assessor(int idEntidade, const QString& nome);
    void representante(int codigo, int idEntidade, const QString& nome);
    // Closing calendar of a kind (FC, FV, CC, CV): closing day of the month, days to payment.
    // With the base date 15/12 the cut-off is 10/12 and the payment 10/12 + diasPagamento.
    void fechamento(const QString& tipo, int diaFechamento, int diasPagamento, int empresa = 1);
    // Entry of an entity's current account (company 1) of a closed calculation.
    void lancamentoEntidade(int id, int idEntidade, const QString& tipo, const QString& data,
                            const QString& valor, const QString& set = QString());
    // Entry of a representative's current account (company 1) of a commission calculation.
    void lancamentoRepresentante(int id, int codigo, const QString& data, const QString& valor,
                                 const QString& set = QString());
    // Sales invoice `seq` issued 15/12 (with its order and load list `seq`, freight paid by the
    // sender) carrying freight to pay; carrier 0 leaves the load list without one.
    void freteVenda(int seq, int transportadora, const QString& valorFrete,
                    const QString& set = QString());
    // Entry invoice of company 1 from supplier 1; `set` links it to what it bills.
    void notaEntrada(int seq, const QString& set = QString());
    // Payable settled when issued (no movement of its own), e.g. one an invoice produced.
    void pagarQuitado(int seq, const QString& set = QString());
    // Installment of an entry invoice and the payable it became (0: none yet).
    void parcelaNota(int nota, int seqTitulo);

    // Whether company `empresa` counts titles pending approval (parametros).
    void pendentes(int empresa, int valor) {
        exec(QStringLiteral("UPDATE kelvo_fin.parametros SET incluir_titulo_pendente_fluxo = %2 "
                            "WHERE codigo_empresa = %1")
                 .arg(empresa)
                 .arg(valor));
    }
    void exemploTrabalhado();
    // The library's database ("Data_Base") on another connection to the same data (a standby),
    // or back on the fixture's own with db().db().
    void usaConexao(const QSqlDatabase& conexao) {
        database_->unbind();
        database_->bindHandle(conexao);
    }

    // Data shared by several tables.
    // Freight to pay on sales invoices of 15/12, due on the sales-freight calendar (18/12),
    // each of its own power of two: 1 counts; 2 is billed by an entry invoice that became a
    // payable; 4 by an entry invoice without a payable yet (counts); 8 has no carrier; 16 is
    // paid by the receiver; 32 was issued before the period; 64 is cancelled.
    void fretesVenda();
    // Commission forecasts of company 1: livestock agent 700 "ASSESSOR" with a closed entry of
    // 1 on 16/12, due on the purchase-commission calendar (10/12); representative 1
    // "REPRESENTANTE UM" with a balance of 70 up to the cut-off and representative 2
    // "REPRESENTANTE DOIS" with a closed entry of 4 on 16/12, both due on the sales-commission
    // calendar (18/12).
    void previsoesComissao();
    // Cattle orders 1 and 2 of owner 500, slaughtered 16/12, each worth 10.01 and paid half on
    // 18/12 and half on 21/12.
    void gadoEmDuasParcelas();

    // Opens a statement and returns its rows, the given columns joined by '|'; numbers are
    // written with two decimals (exact), dates as yyyy-MM-dd, empty values as "".
    QStringList run(const QString& statement, const QStringList& columns, int ordering = 0);

    // Runs one case in a fresh fixture: its setup, then the statement, compared row by row.
    static void check(const StatementCase& c);

  private:
    void update(const QString& table, const QString& key, int seq, const QString& set);
    std::unique_ptr<TestDb> tdb_;
    std::unique_ptr<access::Database> database_;
    QString emissao_;  // the issue date of receber() and pagar()
};

// One row of a table of cases: data and criteria, the statement, the columns compared and the
// rows expected (columns joined by '|', in the statement's order).
struct StatementCase {
    const char* name;
    const char* statement;
    std::function<void(FluxoFixture&)> setup;
    QStringList columns;
    QStringList expected;
    int ordering = 0;  // analytic ordering block
};

inline void PrintTo(const StatementCase& c, std::ostream* os) {
    *os << c.name;
}

inline std::string caseName(const ::testing::TestParamInfo<StatementCase>& info) {
    return info.param.name;
}

// The one test that runs a table of cases; each table instantiates it:
//     INSTANTIATE_TEST_SUITE_P(DailyTitles, StatementCases, ::testing::ValuesIn(cases), caseName);
class StatementCases : public ::testing::TestWithParam<StatementCase> {};

}  // namespace fluxo::test
