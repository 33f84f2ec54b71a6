#pragma once

// The cash-flow criteria window "Relatório Fluxo de Caixa": local company, list of companies,
// period, base date, opening balance, format and ordering, the options; previews or prints one
// of the three layouts of RelatorioFluxoCaixa. The window only collects and shows; the run and
// the layouts live in RelatorioFluxoCaixa.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <functional>
#include <memory>

#include "cashflow/FluxoCaixaCriterios.h"

namespace fluxo::forms {
class TNumEdit;
}
namespace fluxo::platform::report {
class Report;
}

namespace fluxo::cashflow {

class RelatorioFluxoCaixa;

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

class TF_RFluxoCaixaFrigorifico : public QDialog {
    Q_OBJECT
  public:
    explicit TF_RFluxoCaixaFrigorifico(QWidget* parent = nullptr);
    ~TF_RFluxoCaixaFrigorifico() override;

    // Toolbar
    QToolButton* B_Visualiza;
    QToolButton* B_Imprime;
    QToolButton* B_Sair;

    // Criteria controls, in tab order
    QComboBox* DBLookupComboBox2;
    QPlainTextEdit* edtEmpresa;
    QToolButton* btnEmpresa;
    QLabel* lblCaptionEmpresa;
    CampoData* AdrockDateTimeEdit3;  // period start
    CampoData* AdrockDateTimeEdit2;  // period end
    CampoData* AdrockDateTimeEdit1;  // base date
    forms::TNumEdit* NumEdit1;

    QGroupBox* gbOpcaoDeImpressao;
    QWidget* Panel1;
    QWidget* Panel2;
    QWidget* Panel3;
    GrupoOpcoes* rgFormato;
    GrupoOpcoes* rgOrdenacao;
    QCheckBox* CheckGrupoFinanceiro;
    QCheckBox* cbIncluirValoresVencidos;
    QGroupBox* bvPrevisoes;
    QCheckBox* cbComprasSuprimentos;
    QCheckBox* cbComprasGado;
    QCheckBox* cbPrevisoesComissao;
    QCheckBox* cbPrevisoesFrete;

    RelatorioFluxoCaixa& relatorio() { return *relatorio_; }

    // Handlers
    void FormShow();
    void rgFormatoClick();
    void btnEmpresaClick();
    void edtEmpresaExit();
    void GravaListaEmpresas();
    void AdrockDateTimeEdit1Exit();
    void BuscaSaldo();
    void Impressao(QObject* sender);

    // The criteria as the controls hold them now (an incomplete date is an invalid QDate).
    CriteriosFluxo criterios() const;
    qint64 saldoInicialCents() const;

    // How the window hands a layout over: preview (returns when the preview closes) and print.
    // Tests and the benchmark put their own in place.
    std::function<void(QObject* sender, platform::report::Report&)> Preview;
    std::function<void(platform::report::Report&)> Imprime;

    // The company search; returns the codes picked, or false when cancelled. Tests put their
    // own in place; the default opens the multiple-selection search dialog.
    std::function<bool(const QString& sql, QStringList& escolhidos)> pesquisaEmpresas;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void clickProtegido(QObject* sender);
    bool botaoClicado_ = false;
    std::unique_ptr<RelatorioFluxoCaixa> relatorio_;
};

}  // namespace fluxo::cashflow
