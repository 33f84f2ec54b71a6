#pragma once

// Report-criteria window base: the toolbar (preview, print, export, send, exit), the Enter
// rule, the run guard that lets one preview or print run at a time, the hand-over of a report
// to the preview window, a print dialog, and the export operations (spreadsheet and PDF).
//
// Deriving: set EventoVisualizaFilho / EventoImprimeFilho to the handlers of the preview and
// print buttons in the constructor (the guard calls them). In the handler build the report,
// then for a preview set the device to "Screen" and call Preview(); for printing set
// "Printer" and print(). Binding another handler to B_Visualiza or B_Imprime with bindClick()
// replaces the guard of that button.

#include <QChar>
#include <functional>

#include "forms/Global_Form5.h"

class QPrintDialog;
class QPrinter;
class QToolButton;
class QFrame;
class QMessageBox;

namespace fluxo::access {
class Query;
}
namespace fluxo::report {
class Report;
}

namespace fluxo::forms {

class TF_Print_Form5 : public TF_Global_Form5 {
    Q_OBJECT
  public:
    using Handler = std::function<void(QObject* sender)>;

    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    // Components.
    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Exportar = nullptr;
    QToolButton* B_Envia = nullptr;
    QToolButton* B_Sair = nullptr;
    QFrame* divisorBarra = nullptr;  // ToolButton1
    QPrintDialog* PrintDialog1();    // page ranges on; created on first use

    // Fields.
    bool BotaoClicado = false;
    Handler EventoVisualizaFilho;
    Handler EventoImprimeFilho;
    report::Report* ppRelatorio = nullptr;
    QString caminho;

    // Handlers.
    virtual void B_VisualizaClick(QObject* sender) {}
    virtual void B_ImprimeClick(QObject* sender) {}
    void B_SairClick(QObject* sender);
    void ToolButton6Click(QObject* sender);
    void B_ConfiguraClick(QObject* sender);
    // The guard handlers bound to the two buttons.
    void B_VisualizaClickProtegido(QObject* sender);
    void B_ImprimeClickProtegido(QObject* sender);

    // Shows a report in the preview window (modal); the window is released afterwards.
    void Preview(QObject* sender, report::Report* report);

    void exportar_excel2(access::Query* Q_Registro, const QString& caminho);
    void exportar_pdf(report::Report* ppRelatorio, const QString& caminho);
    void exportar_excel(access::Query* Q_Registro, const QString& caminho, int NumeroTotalColunas);
    void abrir_planilha(const QString& fileName);

    // A message box with the window's dialog texts in the current language. Buttons are
    // QMessageBox::StandardButtons; Escape answers No where there is a No.
    static int mensagem(QWidget* parent, int icon, const QString& caption, const QString& text,
                        int buttons);
    // Dialog caption and button texts ("Warning", "Yes", ...) in the current language.
    static QString textoDialogo(const QString& key);

  protected:
    virtual void FormCreate(QObject* sender);
    virtual void FormKeyPress(QObject* sender, QChar& key);
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void guarded(QObject* sender, const Handler& handler);
    QPrintDialog* printDialog_ = nullptr;
    QPrinter* printer_ = nullptr;
    int planilhasVazias_ = 0;
};

}  // namespace fluxo::forms
