#pragma once

// The statements of the cash-flow report, composed from the texts under :/cashflow/.
//
// Each movement source (receivables, payables, cheques, forecasts ...) is one text in
// :/cashflow/fontes/, written once for the three forms in which the statements use it: the
// synthetic one (one line per day), the analytic one (one line per document) and the summary
// one (the analytic columns plus the account by which the financial group is found). The
// outer text of each statement holds the line "--#movimentos", which becomes the union of all
// sources in the statement's form.
//
// Sections of a text that belong only to some forms or statements are marked with SQL line
// comments on lines of their own, so every text stays valid SQL:
//     --#if analitico resumo        kept when any word names the form or the statement
//     --#if !Q_ResumoFinal          "!" keeps it when the word does NOT apply
//     --#else
//     --#endif
//     --#include NAME              the text :/cashflow/NAME.sql in place of the line
//     --#include NAME -W +V        the same, composed with the word W taken away and V added
// Words: the form (sintetico, analitico, resumo) and the statement's name (Q_Relatorio,
// Q_RelatorioAnalitico, Q_Resumo, Q_ResumoFinal, Q_ResumoDias). The marker lines never reach
// the database.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/report/Decimal.h"

namespace fluxo::platform {
class Query;
class MemDataSet;
}  // namespace fluxo::platform

namespace fluxo::cashflow {

// Names of the statements: Q_Relatorio, Q_RelatorioAnalitico, Q_Resumo, Q_ResumoFinal,
// Q_Saldo_Inicial, Q_EmpresaLocal, and Q_ResumoDias: the day summaries of the whole report in
// one statement (column DATA besides those of Q_Resumo), which the analytic report splits by day.
QStringList statementNames();

// The composed text of a statement, as the window puts it into its query. The analytic
// statement comes with its three ordering blocks DOCUMENTO, ENTIDADE and DATA all on
// ("/*NAME(I)*/ ... /*NAME(F)*/"); the window switches them before every opening.
// Throws std::invalid_argument for an unknown name, std::runtime_error for a broken text.
QString statementText(const QString& name);

// The analytic statement with only the chosen ordering block on, the other two in their off
// form ("/*NAME(R) ... NAME(R)*/", colons doubled), as the window's switch leaves it.
// ordering: 0 DOCUMENTO, 1 ENTIDADE, anything else DATA.
QString analyticTextWithOrdering(int ordering);

// Gives a query of one of the four movement statements (Q_Relatorio, Q_RelatorioAnalitico,
// Q_Resumo, Q_ResumoFinal) the server settings it runs under: no JIT compilation. The planner
// prices these statements of some hundred expressions far above their real cost, and the
// server would then compile them to machine code on every run, which takes longer than the
// run itself (seconds on a large database). The session's own value comes back after each run.
void setStatementSettings(platform::Query& query);

// Composes a text with the given words in force (exposed for tests and tools).
QString composeText(const QString& text, const QSet<QString>& words);

// The criteria of a report run, as the window (or a headless run) collects them.
struct CashFlowCriteria {
    int empresaLocal = 0;          // 0: all local companies
    bool filtrarEmpresa = false;   // restrict to the companies under key 2 of the IN-list
    platform::report::Decimal saldoInicial;  // opening balance, exact
    QDate dataInicial;
    QDate dataFinal;
    QDate dataBase;
    int incluirTituloPendenteFluxo = 0;
    bool incluiVencidos = false;
    bool previsaoCompras = false;
    bool previsaoGado = false;
    bool previsaoComissao = false;
    bool previsaoFrete = false;
    QDate dataResumo;  // the day of the day summary (Q_Resumo only)
};

// Binds the criteria to every parameter of that name the query's text holds (names match
// without regard to case, so filtrarEmpresa also fills FiltrarEmpresa). Parameters the text
// does not hold are skipped (the summaries have no saldo_inicial, only Q_Resumo has data).
void bindCriteria(platform::Query& query, const CashFlowCriteria& criteria);

// Binds the four parameters of Q_Saldo_Inicial.
void bindOpeningBalance(platform::Query& query, int empresaLocal, const QDate& dataBase,
                        const QDate& dataInicial, const QDate& dataFinal);

// Q_Totalizacao, the list of date groups already totalled: one text column data_saldo, reset
// to a single row of fifteen blanks.
void resetTotalizacao(platform::MemDataSet& list);

}  // namespace fluxo::cashflow
