#pragma once

// The realized cash flow as a report ("Fluxo de Caixa Realizado"): the run of FluxoRealizado
// behind its page layout (LayoutRealizado.cpp), its workbook, its CSV lines and its balance
// chart. The window and the headless command drive it as they drive RelatorioFluxoCaixa: the
// criteria are checked and taken once (preparaExecucao), before any statement; the statements
// run when the layout first reads its rows, so that in the preview they wait through the event
// loop and Cancel stops them on the server (the layout then has nothing: no page, no result).
// Headless, executa() runs them at once.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "cashflow/ColunasFluxo.h"
#include "cashflow/FluxoRealizado.h"
#include "cashflow/PlanilhaFluxo.h"
#include "cashflow/SerieSaldo.h"
#include "report/Report.h"

namespace fluxo::cashflow {

// The report's name, and the layout's name `fluxo relatorio` gives for it.
inline const QString kLayoutRealizado = QStringLiteral("ppReportRealizado");

class RelatorioRealizado {
  public:
    // `hoje`: the day the run takes for today (the period's end is capped at it).
    explicit RelatorioRealizado(const QDate& hoje);
    ~RelatorioRealizado();
    RelatorioRealizado(const RelatorioRealizado&) = delete;
    RelatorioRealizado& operator=(const RelatorioRealizado&) = delete;

    // Checks the period (FluxoRealizado::validaPeriodo: ErroCriterio for a reversed one, one
    // longer than a year or one starting after today), takes the criteria for the run, forgets
    // the last run's result and returns the layout. No statement runs here but the standby's
    // freshness.
    report::Report& preparaExecucao(const CriteriosFluxo& criterios);
    // The criteria as run (the period's end capped at today) and the notice of the cap ("" when
    // the period was not capped).
    const CriteriosFluxo& criterios() const { return criterios_; }
    const QString& aviso() const { return aviso_; }

    // Runs the statements when the layout has not yet (headless; the exports of a preview whose
    // layout has run find the result there). Database errors propagate.
    const ResultadoRealizado& executa();
    // The result of the run, once its statements have run.
    const std::optional<ResultadoRealizado>& resultado() const { return resultado_; }

    report::Report& report() { return ppReportRealizado; }

    // The workbook: the days as the page prints them (amounts exact, balances to the cent), the
    // criteria, and the sheet "Resumo" with the totals per kind and the reconciliation. Runs
    // the statements when needed.
    PlanilhaFluxo planilha(const QDateTime& emissao = QDateTime::currentDateTime());
    // The balance chart's figures (the realized running balance) and its title.
    SerieSaldo serie();
    QString tituloGrafico() const;

    // Told the warning of a lagging standby before the run (the notice of a capped period is
    // aviso(), printed under the page header).
    std::function<void(const QString&)> avisa;
    // "Dados até dd/mm/aaaa hh:mm" of the last run on a standby, "" on the primary.
    const QString& dadosAte() const { return dadosAte_; }

  private:
    class Linhas;
    // The page design (LayoutRealizado.cpp).
    void montaLayout();
    void preencheFechamento(report::Band& b);

    QDate hoje_;
    CriteriosFluxo pedidos_;  // as given (the run caps and tells them again)
    CriteriosFluxo criterios_;
    QString aviso_;
    QString dadosAte_;
    QString usuario_;
    std::optional<ResultadoRealizado> resultado_;
    std::unique_ptr<report::Pipeline> linhas_;  // a Linhas
    report::Report ppReportRealizado;
};

}  // namespace fluxo::cashflow
