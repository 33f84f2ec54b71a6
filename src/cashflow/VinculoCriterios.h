#pragma once

// Every way a criterion of the cash-flow report reaches the statements:
//  - the company list: the memo's codes become the IN-list rows of key 2, which every movement
//    statement reads (kelvo.clausula_in), and the parameter filtrarEmpresa says whether the
//    list holds a code at all;
//  - the ordering of the analytic statement: one of its blocks DOCUMENTO, ENTIDADE and DATA
//    switched on, the other two off (ordenaAnalitico); a drill-down composes the statement
//    with the word "detalhe";
//  - every other criterion: a parameter bound by name (vinculaCriterios, and
//    vinculaSaldoInicial for the opening balance's statement).
// A run gives its statements all of it once, when it starts (aplicaCriterios); they then open
// as often as the layout needs them with the values they were given.

#include <QDate>
#include <QList>
#include <QString>

#include "cashflow/FluxoCaixaCriterios.h"

namespace fluxo::access {
class Query;
}

namespace fluxo::cashflow {

// Puts the analytic statement (its text as composed, or already ordered) in the chosen
// ordering: the three blocks switched off, then the chosen one on, with the query routine that
// switches a statement's optional blocks. Parameter values already bound are kept.
void ordenaAnalitico(access::Query& analitico, Ordenacao ordenacao);

// The analytic statement in the chosen ordering, as a run sends it (the only ordering block on;
// the other two in their off form "/*NAME(R) ... NAME(R)*/", colons doubled), for the headless
// tools and the tests. With detalhe, the documents of the daily report's lines: the lines after
// the period's end are kept as well (class "AV", group "A VENCER"), while every source keeps
// its own date window of the period; the drill-down of a line of the daily report runs it.
QString textoAnaliticoOrdenado(Ordenacao ordenacao, bool detalhe = false);

// Binds a run's criteria to every parameter of that name the query's text holds (names match
// without regard to case, so filtrarEmpresa also fills FiltrarEmpresa): filtrarEmpresa is 1
// when the company list holds a code (its codes are the IN-list rows of key 2). Besides the
// criteria, the run gives the company's pending-payables setting it read, and Q_Resumo the day
// of its summary (data). Parameters the text does not hold are skipped (the summaries have no
// saldo_inicial, only Q_Resumo has data; the realized cash flow's Q_Realizado and
// Q_RealizadoClasses take only the period, the local company and filtrarEmpresa).
void vinculaCriterios(access::Query& query, const CriteriosFluxo& criterios,
                      int incluirTituloPendenteFluxo, const QDate& dataResumo = QDate());

// Binds the four parameters of Q_Saldo_Inicial: the local company, the base date and the
// period of the criteria.
void vinculaSaldoInicial(access::Query& query, const CriteriosFluxo& criterios);

// The start of a run: writes the company list (a bad line or a company the user cannot see
// raises ErroCriterio, as GravaListaEmpresas does), composes the analytic statement (in its
// drill-down form with detalhe) in the criteria's ordering, and binds the criteria to it and
// to every other statement given. Nothing binds them again until the next run.
void aplicaCriterios(const CriteriosFluxo& criterios, int incluirTituloPendenteFluxo, bool detalhe,
                     access::Query& analitico, const QList<access::Query*>& outras);

}  // namespace fluxo::cashflow
