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
// Words: the form (sintetico, analitico, resumo; realizado for the realized cash flow's
// statements, which read settlements and bank movements, not the movement sources), the
// statement's name (Q_Relatorio, Q_RelatorioAnalitico, Q_Resumo, Q_ResumoFinal, Q_ResumoDias,
// Q_Realizado, Q_RealizadoClasses) and detalhe (the analytic
// statement of a drill-down, see textoAnaliticoOrdenado in VinculoCriterios.h). The marker
// lines never reach the database.

#include <QSet>
#include <QString>
#include <QStringList>

namespace fluxo::access {
class Query;
}

namespace fluxo::cashflow {

// Names of the statements: Q_Relatorio, Q_RelatorioAnalitico, Q_Resumo, Q_ResumoFinal,
// Q_Saldo_Inicial, Q_EmpresaLocal, and Q_ResumoDias: the day summaries of the whole report in
// one statement (column DATA besides those of Q_Resumo), which the analytic report splits by day;
// Q_Realizado and Q_RealizadoClasses: the realized cash flow, per day and by kind of money (their
// texts say their columns; FluxoRealizado runs them).
QStringList nomesInstrucoes();

// The composed text of a statement, with more words in force when given (detalhe). The
// analytic statement comes with its three ordering blocks DOCUMENTO, ENTIDADE and DATA all on
// ("/*NAME(I)*/ ... /*NAME(F)*/"): run it in one ordering (ordenaAnalitico). Throws
// std::invalid_argument for an unknown name, std::runtime_error for a broken text.
QString textoInstrucao(const QString& nome, const QSet<QString>& palavras = {});

// Gives a query of one of the movement statements (Q_Relatorio, Q_RelatorioAnalitico, Q_Resumo,
// Q_ResumoFinal, Q_ResumoDias) the server settings it runs under. No JIT compilation: the
// planner prices these statements of some hundred expressions far above their real cost, and
// the server would then compile them to machine code on every run, which takes longer than the
// run itself (seconds on a large database). A random page read priced near a sequential one
// (random_page_cost 1.1, the usual value for a database on SSD or in memory, against the
// server's default 4 for spinning disks): the open documents are found by key among years of
// settled ones, and at 4 the planner reads every cost row ever written instead of looking up
// the open titles' own. The session's own values come back after each run.
void aplicaAjustesInstrucao(access::Query& consulta);

// Composes a text with the given words in force (exposed for tests and tools).
QString compoeTexto(const QString& texto, const QSet<QString>& palavras);

}  // namespace fluxo::cashflow
