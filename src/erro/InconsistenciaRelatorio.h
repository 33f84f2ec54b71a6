#pragma once

// The printed list of accounting inconsistencies (the report "Relatorio" of the inconsistency
// window): A4 portrait; header with title, company and period and the column captions; one
// detail band per inconsistency with the whole error text as a stretching memo; footer with
// the suite's name, the date of issue and the page number. Loading the library installs it as
// the window's printing.

#include <memory>

#include "report/QueryPipeline.h"
#include "report/Report.h"

namespace fluxo::erro {

class TF_ProcessarContabilizacaoInconsistencia;

struct RelatorioInconsistencia {
    std::unique_ptr<report::QueryPipeline> Q_Relatorio;
    std::unique_ptr<report::Report> Relatorio;
};

// The layout over the window's Q_Inconsistencia; its start copies the window's company and
// period texts into the header labels pplbEmpresa and pplbPeriodo.
RelatorioInconsistencia montaRelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& w);

// B_ImprimeClick's printing: the layout on the printer (through the print dialog).
void imprimeRelatorioInconsistencia(TF_ProcessarContabilizacaoInconsistencia& w);

}  // namespace fluxo::erro
