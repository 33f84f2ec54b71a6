#pragma once

// Everything of the cash-flow report that is not a widget: the statements with their
// pipelines, the three layouts, the run (company list, list of totalled groups, pending-payables
// setting, layout choice) and the computations of the analytic layout while it prints. The
// window and the headless command drive it; a run is given its criteria once, when it starts
// (preparaExecucao), and every statement of the run is bound from that value then
// (VinculoCriterios.h); the layout and its computations use the same value.

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

#include "access/Query.h"
#include "cashflow/AlertaSaldo.h"
#include "cashflow/FluxoCaixaCriterios.h"
#include "cashflow/LinhasRelatorio.h"
#include "cashflow/SaldoAnalitico.h"
#include "report/QueryPipeline.h"
#include "report/Report.h"

namespace fluxo::cashflow {

class RelatorioFluxoCaixa {
  public:
    RelatorioFluxoCaixa();
    ~RelatorioFluxoCaixa();
    RelatorioFluxoCaixa(const RelatorioFluxoCaixa&) = delete;
    RelatorioFluxoCaixa& operator=(const RelatorioFluxoCaixa&) = delete;

    // The criteria of the current (or last) run; a window's defaults before the first run.
    const CriteriosFluxo& criterios() const { return criterios_; }

    // A statement by its name (nomesInstrucoes), for the window's list of local companies and
    // for the tools and tests that look into a run's statement; std::invalid_argument for any
    // other name.
    access::Query& instrucao(const QString& nome);
    // The rows the chosen layout prints: the pipeline of the analytic statement for the
    // analytic layout, of the synthetic one otherwise.
    report::QueryPipeline& pipeline();

    // The opening balance of the bank accounts for the criteria (Q_Saldo_Inicial), rounded to
    // the cent; no qualifying account gives 0. The query stays open.
    core::Decimal BuscaSaldo(const CriteriosFluxo& c);

    // Steps of a run before the output: takes the criteria (checked by validaCriterios
    // already) for the whole run, reads the pending-payables setting, gives the statements the
    // criteria (aplicaCriterios: the company list, the analytic ordering, the parameters),
    // empties the list of totalled groups, closes the statements and returns the chosen layout.
    // Raises ErroCriterio (a bad company line) or a database error.
    report::Report& preparaExecucao(const CriteriosFluxo& criterios);
    Layout layoutEscolhido() const { return layout_; }
    // The criteria of the drill-down of a line of this run's synthetic report ("VENCIDOS",
    // "16/12/2026", "A VENCER"; Q_Relatorio open): the run's criteria in the analytic format by
    // document, without summaries, from the balance before the line. An empty value when the
    // report has no such line.
    std::optional<CriteriosFluxo> criteriosDetalhe(const QString& linha) const;
    // A run of the analytic layout over the documents of one line of the synthetic report: the
    // steps of preparaExecucao with the analytic statement in its drill-down form (the same
    // period; the documents after its end kept, see textoAnaliticoOrdenado), then that statement
    // opened and narrowed to the line's date groups. The overdue line holds the groups "VENCIDOS"
    // and "VENCIDOS 5 DIAS".
    report::Report& preparaDetalhe(const CriteriosFluxo& criterios, const QString& linha);
    // The line of the synthetic report a drill-down run shows; empty for any other run.
    const QString& linhaDetalhe() const { return linhaDetalhe_; }
    report::Report& report(Layout l);

    // Told a warning before the run: a standby lagging more than the setting allows (the
    // window shows it, the command line prints it).
    std::function<void(const QString&)> avisa;
    // "Dados até dd/mm/aaaa hh:mm" of the last run on a standby (on the page footer too), ""
    // on the primary.
    const QString& dadosAte() const { return dadosAte_; }
    void marcaFrescor(const QString& linha);

    // After the output (step 8 of the run).
    void terminaExecucao() { Q_Relatorio.close(); }

    // The lines of the layout's statement (opens it when the layout has not).
    LinhasRelatorio linhas();

  private:
    report::Report& prepara(const CriteriosFluxo& criterios, bool detalhe);

    access::Query Q_Relatorio;
    access::Query Q_RelatorioAnalitico;
    access::Query Q_Resumo;
    access::Query Q_ResumoFinal;
    access::Query Q_Saldo_Inicial;
    access::Query Q_EmpresaLocal;
    // The day summaries of the whole run in one statement, opened at the first date group's
    // footer; each footer shows its day's rows through ppBDEPipelineResumo.
    access::Query Q_ResumoDias;

    report::QueryPipeline ppRelatorio;
    report::QueryPipeline ppRelatorioAnalitico;
    report::QueryPipeline ppBDEPipelineResumo;
    report::QueryPipeline ppBDEPipelineResumoFinal;

    report::Report ppReport1;
    report::Report ppReport2;
    report::Report ppReport3;

    SaldoAnalitico saldo;  // Q_Totalizacao and the running balances
    int vIncluirTituloPendenteFluxo = 0;

    // The synthetic layouts (LayoutSintetico.cpp): ppReport1 with the column of payables
    // pending approval, ppReport2 without.
    void montaSintetico(report::Report& r, bool comPendentes);
    // The analytic layout, ppReport3, and its band code below (LayoutAnalitico.cpp).
    void montaAnalitico();
    void ppReport3BeforePrint();
    void ppRelatorioAnaliticoFirst();
    void ppGroupFooterBand1BeforePrint();
    void ppGroupFooterBand3BeforePrint();
    void ppSummaryBand3BeforePrint();

    // An element of the analytic layout by name, looked up once: the band code runs for every
    // group, and the layout's elements never change after it is built.
    template <class T>
    T* analitico(const QString& nome);
    QHash<QString, report::Element*> elementosAnalitico_;
    // The entity footer's sums and the rules above them.
    struct RegraEntidade {
        const report::Sum* soma = nullptr;
        report::Element* regra = nullptr;
    };
    RegraEntidade regrasEntidade_[2];
    AlertaSaldo alertaSaldo_;  // the analytic layout's closing line

    CriteriosFluxo criterios_;
    Layout layout_ = Layout::ppReport1;
    QString dadosAte_;
    QString linhaDetalhe_;
};

}  // namespace fluxo::cashflow
