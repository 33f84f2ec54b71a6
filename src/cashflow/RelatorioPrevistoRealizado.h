#pragma once

// "Previsto x Realizado" as a report: a forecast's days set against what was realized over the
// same period and companies, per day and column, with the totals, the accuracy and the two
// running balances (the figures: ComparacaoPrevistoRealizado.h).
//
// The forecast is either a stored one (PrevisaoGuardada::carrega: its period, local company and
// the companies it covered are the comparison's; one beyond the reader's grants is refused by
// name), or recomputed: the synthetic statement run with the base date on a past day over the
// period. Its day lines (ordem 2) are compared; "VENCIDOS" and "A VENCER" have no day and only
// enter the forecast's running balance, as in the synthetic report. The realized side is the
// realized cash flow (FluxoRealizado) over the same period and companies, its end capped at
// today (the notice is kept).
//
// The statements run in executa(), or when the layout opens its rows; with a StatementWaiter
// in force the window keeps answering and the waiter's cancel() stops the run on the server, as
// for the other reports.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "access/MemDataSet.h"
#include "cashflow/ComparacaoPrevistoRealizado.h"
#include "cashflow/FluxoCaixaCriterios.h"
#include "cashflow/FluxoRealizado.h"
#include "cashflow/LinhasRelatorio.h"
#include "cashflow/PlanilhaFluxo.h"
#include "cashflow/PrevisaoGuardada.h"
#include "cashflow/SerieSaldo.h"
#include "report/Pipeline.h"
#include "report/Report.h"

namespace fluxo::cashflow {

// Rows made in C++ (an access::MemDataSet) as the rows of a report; `abre` runs when the
// engine opens them.
class PipelineMemoria : public report::Pipeline {
  public:
    PipelineMemoria(access::MemDataSet& dados, QString nome, std::function<void()> abre = {})
        : report::Pipeline(std::move(nome)), dados_(dados), abre_(std::move(abre)) {}
    void open() override {
        if (abre_) abre_();
    }
    int rowCount() const override { return dados_.recordCount(); }
    QStringList fieldNames() const override { return dados_.fieldNames(); }
    QVariant value(int row, int field) const override {
        return dados_.value(row, dados_.fieldNames().value(field));
    }

  private:
    access::MemDataSet& dados_;
    std::function<void()> abre_;
};

class RelatorioPrevistoRealizado {
  public:
    // `hoje`: the day the run takes for today (the last day that can be realized).
    explicit RelatorioPrevistoRealizado(const QDate& hoje);
    ~RelatorioPrevistoRealizado();
    RelatorioPrevistoRealizado(const RelatorioPrevistoRealizado&) = delete;
    RelatorioPrevistoRealizado& operator=(const RelatorioPrevistoRealizado&) = delete;

    // A stored forecast, the newest readable one of the name (PrevisaoGuardada::carrega and its
    // refusals). Its period is the comparison's; `de` and `ate`, when given, narrow it and must
    // lie within it. ErroCriterio otherwise. With `id` (a forecast of PrevisaoGuardada::lista()),
    // that forecast of the name rather than the newest.
    void preparaGuardada(const QString& nome, const QDate& de = QDate(), const QDate& ate = QDate(),
                         qint64 id = 0);
    // A forecast recomputed: the synthetic run of `c` (c.dataBase: the day it is forecast as
    // of), over c's period and companies; with `saldoAutomatico` its opening balance is fetched
    // from the bank accounts for those criteria. Refuses (ErroCriterio, validaRecalculada) a
    // base date after today or not before the period's end, and what FluxoRealizado refuses.
    void preparaRecalculada(const CriteriosFluxo& c, bool saldoAutomatico = false);
    static void validaRecalculada(const CriteriosFluxo& c, const QDate& hoje);

    // Runs the statements (the synthetic one when recomputed, then the realized ones) and
    // builds the comparison and the report's rows. Database errors propagate.
    void executa();
    bool executado() const { return comparacao_ != nullptr; }

    const ComparacaoPrevistoRealizado& comparacao() const { return *comparacao_; }
    const ResultadoRealizado& realizado() const { return realizado_; }
    // The forecast's day lines and opening balance as compared.
    const EntradaComparacao& entrada() const { return entrada_; }
    // The criteria of the comparison: the period (end capped at today once run), local
    // company and companies.
    const CriteriosFluxo& criterios() const { return criterios_; }
    // "Previsão \"X\" de ana, guardada em 15/12/2026 10:02, data-base 15/12/2026" or
    // "Previsão recalculada na data-base 08/12/2026".
    QString descricaoPrevisao() const;
    // "Período limitado a hoje (...)" when the period's end was capped, else empty.
    const QString& aviso() const { return aviso_; }

    // The page design (LayoutPrevistoRealizado.cpp); opening its rows runs executa() when it
    // has not run.
    report::Report& report() { return report_; }

    // One line per day and column (ComparacaoPrevistoRealizado::linhas), for CSV.
    LinhasRelatorio linhas() const;
    // The sheet "Previsto x Realizado": one row per day and column, numbers that sum to the
    // totals; the criteria on the second sheet.
    PlanilhaFluxo planilha(const QDateTime& emissao = QDateTime::currentDateTime()) const;
    // The two running balances per day, for the chart.
    SerieSaldo serie() const;
    QString tituloGrafico() const;

    // The names the page gives the columns: "Receber", "Pagar", "Pecuarista", "Comissões",
    // "Fretes", "Outros".
    static QString nomeColuna(int coluna);
    // The sentence the page says of the forecast's lines with no day.
    static const QString kSemComparacao;

  private:
    void montaLayout();
    void abreLinhas();
    void preencheCabecalho();

    QDate hoje_;
    CriteriosFluxo criterios_;  // the comparison's
    QString aviso_;
    std::optional<Previsao> guardada_;
    CriteriosFluxo recalculada_;  // the synthetic run's criteria when recomputed
    bool saldoAutomatico_ = false;
    bool preparado_ = false;

    EntradaComparacao entrada_;
    ResultadoRealizado realizado_;
    std::unique_ptr<ComparacaoPrevistoRealizado> comparacao_;

    access::MemDataSet dias_;      // DIA, COLUNA, PREVISTO, REALIZADO, DIFERENCA, ...
    access::MemDataSet totais_;    // per column: COLUNA, PREVISTO, REALIZADO, DIFERENCA, ...
    access::MemDataSet acuracia_;  // per column and "Geral": COLUNA, WAPE, ACURACIA
    PipelineMemoria ppDias;
    PipelineMemoria ppTotais;
    PipelineMemoria ppAcuracia;
    report::Report report_;
};

}  // namespace fluxo::cashflow
