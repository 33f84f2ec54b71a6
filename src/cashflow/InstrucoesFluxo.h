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
// Words: the form (sintetico, analitico, resumo), the statement's name (Q_Relatorio,
// Q_RelatorioAnalitico, Q_Resumo, Q_ResumoFinal, Q_ResumoDias) and detalhe (the analytic
// statement of a drill-down, see textoAnaliticoOrdenado). The marker lines never reach the
// database.

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include "cashflow/FluxoCaixaCriterios.h"
#include "core/Decimal.h"

namespace fluxo::platform {
class Query;
}

namespace fluxo::cashflow {

// Names of the statements: Q_Relatorio, Q_RelatorioAnalitico, Q_Resumo, Q_ResumoFinal,
// Q_Saldo_Inicial, Q_EmpresaLocal, and Q_ResumoDias: the day summaries of the whole report in
// one statement (column DATA besides those of Q_Resumo), which the analytic report splits by day.
QStringList nomesInstrucoes();

// The composed text of a statement. The analytic statement comes with its three ordering
// blocks DOCUMENTO, ENTIDADE and DATA all on ("/*NAME(I)*/ ... /*NAME(F)*/"): run it as
// textoAnaliticoOrdenado gives it. Throws std::invalid_argument for an unknown name,
// std::runtime_error for a broken text.
QString textoInstrucao(const QString& name);

// The analytic statement with only the chosen ordering block on (DOCUMENTO, ENTIDADE or DATA),
// the other two in their off form ("/*NAME(R) ... NAME(R)*/", colons doubled): the one way the
// ordering is switched, for the window's run, the headless report and the tools alike.
// With detalhe, the documents of the daily report's lines: the lines after the period's end
// are kept as well (class "AV", group "A VENCER"), while every source keeps its own date
// window of the period; the drill-down of a line of the daily report runs it.
QString textoAnaliticoOrdenado(Ordenacao ordenacao, bool detalhe = false);

// Gives a query of one of the four movement statements (Q_Relatorio, Q_RelatorioAnalitico,
// Q_Resumo, Q_ResumoFinal) the server settings it runs under: no JIT compilation. The planner
// prices these statements of some hundred expressions far above their real cost, and the
// server would then compile them to machine code on every run, which takes longer than the
// run itself (seconds on a large database). The session's own value comes back after each run.
void aplicaAjustesInstrucao(platform::Query& query);

// Composes a text with the given words in force (exposed for tests and tools).
QString compoeTexto(const QString& text, const QSet<QString>& words);

// Binds a run's criteria to every parameter of that name the query's text holds (names match
// without regard to case, so filtrarEmpresa also fills FiltrarEmpresa): filtrarEmpresa is 1
// when the company list holds a code (its codes are the IN-list rows of key 2). Besides the
// criteria, the run gives the company's pending-payables setting it read, and Q_Resumo the day
// of its summary (data). Parameters the text does not hold are skipped (the summaries have no
// saldo_inicial, only Q_Resumo has data).
void vinculaCriterios(platform::Query& query, const CriteriosFluxo& criterios,
                      int incluirTituloPendenteFluxo, const QDate& dataResumo = QDate());

// Binds the four parameters of Q_Saldo_Inicial: the local company, the base date and the
// period of the criteria.
void vinculaSaldoInicial(platform::Query& query, const CriteriosFluxo& criterios);

}  // namespace fluxo::cashflow
