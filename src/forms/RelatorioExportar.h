#pragma once

// TF_RelatorioExportar: the export dialog. The user picks a format (Excel or PDF) and a path;
// Salvar exports the caller's query (spreadsheet) or report (PDF) through a hidden report
// window of its own, which lives as long as the dialog.

#include <memory>

#include "forms/Consult_Form5.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;

namespace fluxo::access {
class Query;
}
namespace fluxo::report {
class Report;
}

namespace fluxo::forms {

class TF_Print_Form5;

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
  public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    // Set by the caller.
    access::Query* Q_Registro = nullptr;
    report::Report* ppRelatorio = nullptr;
    int NumeroTotalColunas = 0;

    // Components.
    QLabel* lblFormato = nullptr;  // Label1
    QComboBox* cxComboFormaExportar = nullptr;
    QLabel* lblCaminho = nullptr;  // Label2
    QLineEdit* caminho = nullptr;
    QToolButton* b_arquivo = nullptr;
    QFileDialog* SaveDialog1();  // created on first use

    void B_LocalizaClick(QObject* sender) override;
    void b_arquivoClick(QObject* sender);

  protected:
    void FormShow(QObject* sender) override;

  private:
    std::unique_ptr<TF_Print_Form5> exportador_;
    QFileDialog* saveDialog_ = nullptr;
};

}  // namespace fluxo::forms
