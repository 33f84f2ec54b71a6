#pragma once

// The summary by financial group of the analytic layout: the day's table in each date group's
// footer and the period's table in the summary band.

#include <QString>

#include "report/Report.h"

namespace fluxo::cashflow::layouts {

// A boxed two-column table of the financial groups over a statement, inside a region; a title,
// when given, stands in the gap above it.
void tabelaGrupos(report::Region* regiao, const QString& prefixo, report::Pipeline* p,
                  double topoTitulo, const QString& titulo = QString());

}  // namespace fluxo::cashflow::layouts
