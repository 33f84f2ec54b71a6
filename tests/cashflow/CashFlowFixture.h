#pragma once

// Small data for the cash-flow statements: a private database with the registers every case
// needs, helpers that insert one document with the fewest columns (everything else takes the
// defaults below, changed afterwards with an optional "col = value, ..." list), and a runner
// that opens a statement through the access layer, bound to the criteria, as the window does.
//
// Registers: companies 1 "FRIGORIFICO UM" and 2 "FRIGORIFICO DOIS"; kind of title 1; budget
// items 100 and 102 (ordinary), 101 (outside the cash flow), 190 (column P, farmers), 191 (O,
// commissions), 192 (F, freight); customer 1 "CLIENTE UM"; supplier 1 "FORNECEDOR UM"; bank
// account 1 of company 1 and cheque kind 1 (debit, cleared later); payment term 1 (30 days);
// index 1, the local currency.
// Default criteria: base date and period start Tuesday 2026-12-15, period end 2027-01-14,
// all companies, overdue values included, every forecast on, opening balance 0.

#include <QDate>
#include <QStringList>
#include <memory>

#include "cashflow/CashFlowStatements.h"
#include "platform/Database.h"
#include "support/TestDb.h"

namespace fluxo::test {

class CashFlowFixture {
  public:
    CashFlowFixture();
    ~CashFlowFixture();

    TestDb& db() { return *tdb_; }
    void exec(const QString& sql) { tdb_->exec(sql); }

    cashflow::CashFlowCriteria criteria;

    // Companies and the IN-list of chosen companies (key 2).
    void empresa(int codigo, const QString& nome);
    void escolheEmpresas(const QList<int>& codigos);

    // Receivable title (company 1, local company 1, customer 1, item 100, issued 2026-12-01).
    void receber(int seq, const QString& vencimento, const QString& valor,
                 const QString& set = QString());
    void baixaReceber(int seq, const QString& data, const QString& valor);
    // Payable title (company 1, local company 1, supplier 1, approved, issued 2026-12-01).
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

    // Opens a statement and returns its rows, the given columns joined by '|'; numbers are
    // written with two decimals (exact), dates as yyyy-MM-dd, empty values as "".
    QStringList run(const QString& statement, const QStringList& columns, int ordering = 0);

  private:
    void update(const QString& table, const QString& key, int seq, const QString& set);
    std::unique_ptr<TestDb> tdb_;
    std::unique_ptr<platform::Database> database_;
};

}  // namespace fluxo::test
