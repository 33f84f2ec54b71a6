#pragma once

// TF_Preview: shows a finished report page by page before (or instead of) printing it, with
// page navigation (buttons, the page-number field and keys), a zoom list, printing and a
// status line fed by the report engine. The report is generated into the viewer when the
// page-number field first gets the focus, once per showing; page 1 shows as soon as it is laid
// out while the rest follows. While the report generates, a Cancel button beside the status
// line stops it: the pages laid out so far stay on screen as an incomplete report (the status
// line and the caption say so, and printing or exporting it asks first); before any page is
// laid out it closes the window, as Escape and closing the window always do. A statement that
// the report is running then is cancelled on the server.
//
// Ctrl+F goes to the search field beside the status line: Enter (or F3, or the button beside
// the field) marks the next place the text shows on the pages and scrolls it into view,
// Shift+Enter (Shift+F3) the previous one; the hits run in reading order and wrap round.

#include <QDialog>
#include <functional>
#include <memory>

#include "report/ReportViewer.h"
#include "report/TextSearch.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QFrame;

namespace fluxo::access {
class StatementWaiter;
}

namespace fluxo::forms {

class TNumEdit;

class TF_Preview : public QDialog {
    Q_OBJECT
  public:
    explicit TF_Preview(QWidget* parent = nullptr);
    ~TF_Preview() override;

    // Gives the report to the viewer and shows the window modally; returns when it closes.
    void Execute(report::Report* report);
    // The first half of Execute: the report goes to the viewer (for a non-modal showing).
    void assignReport(report::Report* report);

    bool Executed = false;

    // The spreadsheet export of the report shown, for a caller that offers one (the button
    // "Exportar" shows then): writes the lines of the report into the file named.
    std::function<void(const QString& arquivo)> exportaPlanilha;
    // Asks for the file to write (a save dialog by default); empty when the user gives up.
    std::function<QString()> escolheArquivoPlanilha;
    // The chart of the report shown, for a caller that offers one (the button "Gráfico" shows
    // then): opens it in a window of its own over this one.
    std::function<void(QWidget* janela)> mostraGrafico;
    // A double click on a page shown: the caller may open the detail of what lies there.
    std::function<void(QWidget* janela, const report::Page& pagina, QPointF ponto)> detalhaPonto;

    // Components. Each keeps the design's name as its object name (given after the member
    // where they differ).
    QWidget* barra = nullptr;  // ToolBar1
    QToolButton* B_Sair = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Exportar = nullptr;             // shown when exportaPlanilha is set
    QToolButton* B_Grafico = nullptr;              // shown when mostraGrafico is set
    QFrame* separador = nullptr;                   // ToolButton7
    QWidget* pnlNavegacao = nullptr;               // Panel4: the paging and zoom groups
    QFrame* grpPaginacao = nullptr;                // Panel2
    QLabel* lblPaginacao = nullptr;                // Label2
    QToolButton* btnPrimeiraPagina = nullptr;      // SpeedButton3
    QToolButton* btnPaginaAnterior = nullptr;      // SpeedButton4
    TNumEdit* edtPagina = nullptr;                 // NumEdit1: the page shown; a number goes there
    QToolButton* btnProximaPagina = nullptr;       // SpeedButton5
    QToolButton* btnUltimaPagina = nullptr;        // SpeedButton6
    QFrame* grpZoom = nullptr;                     // Panel3
    QLabel* lblZoom = nullptr;                     // Label3
    QComboBox* cmbZoom = nullptr;                  // AdrockComboBox1
    report::ReportViewer* visualizador = nullptr;  // ppViewer1
    QWidget* pnlStatus = nullptr;                  // Panel1: the status line
    QLabel* L_Status = nullptr;
    QToolButton* B_Cancelar = nullptr;  // shown while the report generates
    // The window's menu (PopupMenu1) and its entries (Imprime1, Irparapgina1, Zoom1, Sair1,
    // Localizar1, LocalizarProxima1, LocalizarAnterior1), their keys the window's.
    QMenu* menuJanela = nullptr;
    QAction* acaoImprime = nullptr;            // Ctrl+P
    QAction* acaoIrParaPagina = nullptr;       // Ctrl+G
    QAction* acaoZoom = nullptr;               // Ctrl+Z
    QAction* acaoSair = nullptr;               // Escape
    QAction* acaoLocalizar = nullptr;          // Ctrl+F: the search field
    QAction* acaoLocalizarProxima = nullptr;   // F3
    QAction* acaoLocalizarAnterior = nullptr;  // Shift+F3
    QLineEdit* edtLocalizar = nullptr;         // Enter: the next hit; Shift+Enter: the previous
    QToolButton* B_LocalizarAnterior = nullptr;
    QToolButton* B_LocalizarProxima = nullptr;

    // Marks the next place (or, backwards, the previous one) where `texto` shows on the pages,
    // in a document, name, value or any text, letter case aside: the page of the hit shows, the
    // text's box is marked and scrolled into view. A new text starts from the page shown
    // (backwards: from its end); the same text goes on from the hit marked, round the report.
    // The status line says which hit of how many and where, or that the text is nowhere. The
    // report is laid out in full first.
    bool localiza(const QString& texto, bool paraTras = false);
    const report::TextSearch& busca() const { return busca_; }

    // Asks before printing or exporting an incomplete report (what is missing, and whether
    // to go on); true at once for a complete one. `acao`: "Imprimir", "Exportar".
    bool confirmaIncompleto(const QString& acao);

    // Handlers.
    void FormShow(QObject* sender);
    void edtPaginaEnter(QObject* sender);
    void edtPaginaExit(QObject* sender);
    void edtPaginaKeyDown(QObject* sender, int key, Qt::KeyboardModifiers shift);
    void visualizadorPageChange(QObject* sender);
    void visualizadorStatusChange(QObject* sender);
    void cmbZoomChange(QObject* sender);
    void btnPrimeiraPaginaClick(QObject* sender);
    void btnPaginaAnteriorClick(QObject* sender);
    void btnProximaPaginaClick(QObject* sender);
    void btnUltimaPaginaClick(QObject* sender);
    void B_ImprimeClick(QObject* sender);
    void B_SairClick(QObject* sender);
    void acaoImprimeClick(QObject* sender);
    void acaoIrParaPaginaClick(QObject* sender);
    void acaoZoomClick(QObject* sender);
    void acaoSairClick(QObject* sender);
    void B_CancelarClick(QObject* sender);
    void B_ExportarClick(QObject* sender);
    void B_GraficoClick(QObject* sender);

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The constructor's steps; each returns what it built for the window's layout.
    QWidget* montaBarra();
    QWidget* montaPaginacao(QWidget* pai);
    QWidget* montaZoom(QWidget* pai);
    QWidget* montaVisualizador();
    QWidget* montaStatus();
    void montaMenu();
    void ligaEventos();

    void localizaDoCampo(bool paraTras);
    void geracaoIncompleta();

    report::TextSearch busca_;
    QString tituloCompleto_;  // the caption before an incomplete report marked it
    // The report's statements wait through the event loop while the window shows, so that
    // Cancel reaches them; one per showing.
    std::unique_ptr<access::StatementWaiter> esperaConsulta_;
};

}  // namespace fluxo::forms
