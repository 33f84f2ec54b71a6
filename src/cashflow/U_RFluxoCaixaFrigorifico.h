#pragma once

// The cash-flow criteria window "Relatório Fluxo de Caixa": local company, list of companies,
// period, base date, opening balance, format and ordering, the options; previews or prints one
// of the three layouts of RelatorioFluxoCaixa, the realized report (RelatorioRealizado) or a
// forecast against it (RelatorioPrevistoRealizado). The window only collects and shows; the runs
// and the layouts live in those classes. The toolbar, the run guard, the Enter rule and the
// preview come from the report-criteria base.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <functional>
#include <memory>
#include <optional>

#include "cashflow/FluxoCaixaCriterios.h"
#include "cashflow/PrevisaoGuardada.h"
#include "forms/Print_Form5.h"

namespace fluxo::forms {
class TNumEdit;
}
namespace fluxo::report {
class Report;
struct Page;
}  // namespace fluxo::report

namespace fluxo::cashflow {

class RelatorioFluxoCaixa;
class RelatorioPrevistoRealizado;
class RelatorioRealizado;

// A date edit with masked input "DD/MM/AAAA": an incomplete text is kept as typed, so that it
// can be refused with a message instead of silently corrected.
class CampoData : public QLineEdit {
    Q_OBJECT
  public:
    explicit CampoData(QWidget* parent = nullptr);
    QDate date() const;  // invalid while the text is incomplete or no real day
    void setDate(const QDate& d);
    // The date, or ErroCriterio naming `campo` and the text as typed.
    QDate lerDate(const QString& campo) const;

  signals:
    void exited();

  protected:
    void focusOutEvent(QFocusEvent* e) override;
};

// A radio group: buttons in columns, an index (-1 none), a click signal.
class GrupoOpcoes : public QWidget {
    Q_OBJECT
  public:
    GrupoOpcoes(const QStringList& itens, int colunas, QWidget* parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int i);
    QRadioButton* botao(int i) const;

  signals:
    void clicked();

  private:
    QButtonGroup* grupo_;
};

class TF_RFluxoCaixaFrigorifico : public forms::TF_Print_Form5 {
    Q_OBJECT
  public:
    explicit TF_RFluxoCaixaFrigorifico(QWidget* parent = nullptr);
    ~TF_RFluxoCaixaFrigorifico() override;

    // Criteria controls, in tab order. Each keeps the design's name as its object name
    // (given after the member where they differ).
    QComboBox* cmbEmpresaLocal;  // DBLookupComboBox2
    QPlainTextEdit* edtEmpresa;
    QToolButton* btnEmpresa;
    QLabel* lblCaptionEmpresa;
    // Under it: the listed companies by code and name (the memo holds the codes only).
    QLabel* lblNomesEmpresas;
    CampoData* edtDataInicial;         // AdrockDateTimeEdit3
    CampoData* edtDataFinal;           // AdrockDateTimeEdit2
    CampoData* edtDataBase;            // AdrockDateTimeEdit1
    forms::TNumEdit* edtSaldoInicial;  // NumEdit1
    // Beside the opening balance: says when a balance fetched from the accounts no longer
    // matches the local company, base date or period (it is fetched again before the run).
    QLabel* lblSaldoDesatualizado;
    // In the same place while the balance is being fetched from the accounts.
    QLabel* lblBuscandoSaldo;

    QGroupBox* gbOpcaoDeImpressao;
    QWidget* pnlFormato;  // Panel1
    // Right of the format, in the same strip: which report a run gives, the forecast
    // ("Previsto", the format below), what was realized ("Realizado", RelatorioRealizado) or
    // a forecast against it ("Previsto x Realizado", RelatorioPrevistoRealizado); the controls
    // that do not apply to the one chosen are disabled while it is, keeping what they hold.
    QComboBox* cmbRelatorio;
    enum ItemRelatorio { kPrevisto = 0, kRealizado = 1, kPrevistoRealizado = 2 };
    // Right of "Data Base", shown while "Previsto x Realizado" is chosen: the forecast to set
    // against what was realized. The first item recomputes it at "Data Base" over the window's
    // period and criteria; the others are the stored forecasts the user may read
    // (PrevisaoGuardada::lista(), listed again each time the report is chosen), each with its id
    // as item data and its name under kNomePrevisao. A stored one brings its local company,
    // companies and period, and those controls are disabled while it is chosen.
    QLabel* lblPrevisao;
    QComboBox* cmbPrevisao;
    static constexpr int kNomePrevisao = Qt::UserRole + 1;
    QWidget* pnlOrdenacao;  // Panel2: shown for the analytic format only
    QWidget* pnlOpcoes;     // Panel3: the switches and the forecasts, under the two above
    GrupoOpcoes* rgFormato;
    GrupoOpcoes* rgOrdenacao;
    QCheckBox* CheckGrupoFinanceiro;
    QCheckBox* cbIncluirValoresVencidos;
    QGroupBox* bvPrevisoes;
    QCheckBox* cbComprasSuprimentos;
    QCheckBox* cbComprasGado;
    QCheckBox* cbPrevisoesComissao;
    QCheckBox* cbPrevisoesFrete;

    // At the end of the toolbar, after the existing buttons (none of them moves): stores the
    // last synthetic run of the window (its criteria and lines as the run gave them) as a
    // forecast under a name asked for.
    QToolButton* B_GuardarPrevisao;

    RelatorioFluxoCaixa& relatorio() { return *relatorio_; }
    // The last realized run of the window (none before the first).
    RelatorioRealizado* realizado() { return realizado_.get(); }
    bool realizadoEscolhido() const { return cmbRelatorio->currentIndex() == kRealizado; }
    // The last forecast against realized run of the window (none before the first).
    RelatorioPrevistoRealizado* previstoRealizado() { return previstoRealizado_.get(); }
    bool previstoRealizadoEscolhido() const {
        return cmbRelatorio->currentIndex() == kPrevistoRealizado;
    }
    // "Previsto x Realizado" with a stored forecast chosen (not the recomputed one).
    bool previsaoGuardadaEscolhida() const {
        return previstoRealizadoEscolhido() && cmbPrevisao->currentIndex() > 0;
    }

    // Handlers
    void FormShow(QObject* sender) override;
    void rgFormatoClick();
    void cmbRelatorioChange();
    // Enables the controls that apply to the report and forecast chosen.
    void habilitaCriterios();
    // Fills cmbPrevisao with the stored forecasts the user may read now, keeping the one chosen
    // when it is still there.
    void listaPrevisoes();
    void btnEmpresaClick();
    void edtEmpresaKeyDown(int key);
    void edtEmpresaExit();
    void GravaListaEmpresas();
    void edtDataBaseExit();
    // Fetches the opening balance for the local company, base date and period the controls
    // hold into edtSaldoInicial.
    void BuscaSaldo();
    // The opening balance came from the accounts for other criteria than the controls hold now
    // and has not been typed over since.
    bool saldoDesatualizado() const;
    // A run (B_Visualiza or B_Imprime): the criteria are read from the controls once, checked,
    // and that value is the run's from the first statement to the last.
    void Impressao(QObject* sender);
    // "Guardar previsão": asks for a name (pedeNomePrevisao, starting from the name typed last
    // when it was not stored) and stores the last synthetic run (PrevisaoGuardada). Refused
    // with a message when no synthetic run finished yet, for a blank or too long name, and by
    // the database; the name typed is kept for the next try.
    void GuardarPrevisaoClick();
    // The synthetic run the button stores: the criteria and lines of the last run of the
    // synthetic layouts whose statement finished (none after an analytic run or a failed one).
    struct ExecucaoSintetica {
        CriteriosFluxo criterios;
        QList<LinhaPrevisao> linhas;
    };
    const std::optional<ExecucaoSintetica>& ultimaSintetica() const { return ultimaSintetica_; }

    // The criteria as the controls hold them, each control read once. A date typed
    // incompletely raises ErroCriterio naming its field; nothing else is checked here
    // (validaCriterios).
    CriteriosFluxo criterios() const;
    core::Decimal saldoInicial() const;

    // The run on screen as a workbook (the preview's "Exportar"), as `fluxo relatorio --xlsx`
    // writes it (cashflow/PlanilhaFluxo.h).
    void exportaPlanilha(const QString& arquivo);
    // The same for any run (the one on screen, a drill-down's).
    static void exportaPlanilha(RelatorioFluxoCaixa& execucao, const QString& arquivo);
    // The balance chart of the run on screen (the preview's "Gráfico"), in a window of its own
    // over `sobre`, closed with it. Of `relatorio` instead: the chart of its lines' date
    // groups (a drill-down's), titled `titulo`.
    void abreGrafico(QWidget* sobre);
    static void abreGrafico(RelatorioFluxoCaixa& relatorio, QWidget* sobre, const QString& titulo);
    // The drill-down of the synthetic report on screen: a double click on a line of a page
    // opens, in a second preview over `sobre`, the analytic report of the same criteria over
    // that line's documents only (RelatorioFluxoCaixa::preparaDetalhe), starting from the
    // running balance before the line, so that its footers end on the line's totals and
    // balance. The drill-down's preview has "Exportar" and "Gráfico" too, over its own lines.
    void detalhaPonto(QWidget* sobre, const report::Page& pagina, QPointF ponto);
    void abreDetalhe(QWidget* sobre, const QString& linha);

    // Where a run sends its layout: the screen (by default the base's Preview, which returns
    // when the preview window closes) and the printer. Tests and the benchmark put their own
    // in place.
    std::function<void(QObject* sender, report::Report&)> visualizaLayout;
    std::function<void(report::Report&)> imprimeLayout;

    // The company search; returns the codes picked, or false when cancelled. Tests put their
    // own in place; the default opens the multiple-selection search dialog.
    std::function<bool(const QString& sql, QStringList& escolhidos)> pesquisaEmpresas;
    // Asks for the forecast's name, `nome` holding the text to start from; false when cancelled.
    // Tests put their own in place; the default is a QInputDialog.
    std::function<bool(QString& nome)> pedeNomePrevisao;

  private:
    // The constructor's steps, top to bottom of the window.
    void montaEmpresaLocal(QWidget* area);
    void montaEmpresas(QWidget* area);
    void montaPeriodo(QWidget* area);
    void montaSaldoInicial(QWidget* area);
    void montaOpcoesDeImpressao(QWidget* area);
    void defineOrdemTab();
    void instalaFiltroMemo();
    void defineSaidas();
    void montaGuardarPrevisao();
    void montaEscolhaRelatorio();
    // A run of the realized report: the period, the local company and the companies only.
    void impressaoRealizado(QObject* sender);
    // A run of the forecast against realized: the stored forecast chosen, or the one recomputed
    // at "Data Base" with the window's criteria.
    void impressaoPrevistoRealizado(QObject* sender);
    // The layout of a run to the screen or the printer, as `sender` asks.
    void emite(QObject* sender, report::Report& layout);

    void mostraSaldoDesatualizado();
    void mostraNomesEmpresas();
    // Fetches the opening balance for the criteria into edtSaldoInicial; returns it.
    core::Decimal buscaSaldo(const CriteriosFluxo& c);
    // The criteria and the value of the last balance fetched (none: typed or never fetched).
    struct SaldoBuscado {
        int empresaLocal = 0;
        QDate dataBase, dataInicial, dataFinal;
        core::Decimal valor;
        // Fetched for other criteria than these, and not typed over (the value is the same).
        bool desatualizadoPara(int empresa, const QDate& base, const QDate& inicial,
                               const QDate& final, const core::Decimal& saldo) const {
            return saldo == valor && (empresa != empresaLocal || base != dataBase ||
                                      inicial != dataInicial || final != dataFinal);
        }
    };
    std::optional<SaldoBuscado> saldoBuscado_;
    std::unique_ptr<RelatorioFluxoCaixa> relatorio_;
    std::unique_ptr<RelatorioRealizado> realizado_;
    std::unique_ptr<RelatorioPrevistoRealizado> previstoRealizado_;
    QObject* filtroMemo_ = nullptr;
    std::optional<ExecucaoSintetica> ultimaSintetica_;
    QString nomePrevisao_;  // typed and not stored yet
};

}  // namespace fluxo::cashflow
