/*
 * Shows a report in a window with page navigation, zoom, search, printing and optional export and
 * chart. The constructor builds the widgets and then connects them. Execute() hands over the
 * report and runs the dialog; each showing resets the state in FormShow() and moves the focus to
 * the page field, whose entered() signal starts the generation, once per showing. The viewer
 * reports back through signals that update the page field, the status line and the Cancel button.
 * A cancelled generation either closes the window or leaves its pages marked as incomplete, which
 * printing and exporting then ask about.
 */
#include "forms/Preview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "access/StatementWaiter.h"
#include "forms/NumEdit.h"
#include "forms/Print_Form5.h"
#include "platform/AppException.h"
#include "platform/BusyCursor.h"
#include "report/Report.h"

namespace fluxo::forms {

using platform::guard;
using report::ReportViewer;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

// The style hint lets Qt pick another sans serif font where this family is not installed.
QFont windowFont(int pointSize = 8, bool bold = false) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// The hint goes to the tooltip and also to the "hint" property.
QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption,
                         const QString& hint, const QString& glyph, QSize size) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setProperty("hint", hint);
    b->setAutoRaise(true);
    // A click must not take the focus from the page field: losing it would run edtPaginaExit() and
    // jump to the number typed there.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(size);
    // With no glyph the button keeps its default style and, having no icon, shows the caption, as
    // the page arrows do.
    if (!glyph.isEmpty()) {
        b->setIcon(QIcon(QStringLiteral(":/forms/") + glyph));
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                : Qt::ToolButtonTextUnderIcon);
    }
    return b;
}

// A sunken frame with its caption in navy above a row of controls; returns the row.
QHBoxLayout* framedGroup(QFrame* f, const QString& name, const QString& labelName,
                         const QString& title, QSize size, QLabel** label) {
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    f->setFixedSize(size);
    *label = new QLabel(title, f);
    (*label)->setObjectName(labelName);
    QPalette p = (*label)->palette();
    p.setColor(QPalette::WindowText, kNavy);
    (*label)->setPalette(p);
    // Inside the frame's own line: the caption 6 and the row 7 from the left edge.
    auto* column = new QVBoxLayout(f);
    // The frame's line of 1 plus this margin of 5 makes the 6 for the caption; the row adds its
    // own margin of 1 to reach 7.
    column->setContentsMargins(5, 1, 5, 3);
    column->setSpacing(1);
    column->addWidget(*label);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(1, 0, 0, 0);
    row->setSpacing(2);
    column->addLayout(row);
    return row;
}

}  // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setFont(windowFont());
    // Qt::Window replaces the dialog window type, so the preview gets minimise and maximise
    // buttons like a main window.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(979, 692);

    // Top to bottom: the toolbar, the pages, the status line.
    auto* janela = new QVBoxLayout(this);
    janela->setContentsMargins(0, 0, 0, 0);
    janela->setSpacing(0);
    janela->addWidget(montaBarra());
    // The stretch of 1 gives the pages the height left over by the two strips, which are fixed at
    // 55 and 15.
    janela->addWidget(montaVisualizador(), 1);
    janela->addWidget(montaStatus());
    // The page-number field comes first in tab order and holds the focus on opening.
    setTabOrder(edtPagina, cmbZoom);
    setFocusProxy(edtPagina);
    // The menu comes before ligaEventos(), which connects the actions created here as well as the
    // widgets built above; with either missing it would connect null pointers.
    montaMenu();
    ligaEventos();
}

// Builds the strip from left to right: command buttons, divider, page group, zoom group. The final
// stretch keeps them together at the left.
QWidget* TF_Preview::montaBarra() {
    auto* quadro = new QFrame(this);
    quadro->setFrameShape(QFrame::StyledPanel);
    barra = quadro;
    barra->setObjectName(QStringLiteral("ToolBar1"));
    barra->setFixedHeight(55);
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(2, 2, 2, 2);
    linha->setSpacing(0);
    B_Sair = speedButton(barra, "B_Sair", "&Sair", "Fechar a janela", "sair.png", {65, 50});
    B_Imprime = speedButton(barra, "B_Imprime", "&Imprime", "Imprimir o relatório", "imprime.png",
                            {65, 50});
    B_Exportar = speedButton(barra, "B_Exportar", "E&xportar", "Exportar para planilha",
                             "detalhes.png", {65, 50});
    // Export and chart start hidden; FormShow() shows them when the caller has set exportaPlanilha
    // or mostraGrafico.
    B_Exportar->hide();
    B_Grafico = speedButton(barra, "B_Grafico", "&Gráfico", "Exibir o gráfico do saldo",
                            "grafico.png", {65, 50});
    B_Grafico->hide();
    for (auto* b : {B_Sair, B_Imprime, B_Exportar, B_Grafico}) {
        QFont f = windowFont(8, true);
        b->setFont(f);
        b->setIconSize(QSize(20, 20));
        linha->addWidget(b);
    }
    separador = new QFrame(barra);
    separador->setObjectName(QStringLiteral("ToolButton7"));
    separador->setFrameShape(QFrame::VLine);
    separador->setFrameShadow(QFrame::Sunken);
    separador->setFixedSize(8, 50);
    linha->addWidget(separador);

    pnlNavegacao = new QWidget(barra);
    pnlNavegacao->setObjectName(QStringLiteral("Panel4"));
    auto* grupos = new QHBoxLayout(pnlNavegacao);
    grupos->setContentsMargins(0, 0, 0, 0);
    grupos->setSpacing(5);
    grupos->addWidget(montaPaginacao(pnlNavegacao));
    grupos->addWidget(montaZoom(pnlNavegacao));
    linha->addWidget(pnlNavegacao);
    linha->addStretch(1);
    return barra;
}

// The page field is a TNumEdit, so it filters keys and selects its number on entry. Its entered()
// and exited() signals drive the generation and the jump to a page.
QWidget* TF_Preview::montaPaginacao(QWidget* pai) {
    grpPaginacao = new QFrame(pai);
    QHBoxLayout* linha =
        framedGroup(grpPaginacao, "Panel2", "Label2", "Paginação", {155, 49}, &lblPaginacao);
    btnPrimeiraPagina =
        speedButton(grpPaginacao, "SpeedButton3", "«", "Primeira página", "", {25, 25});
    btnPaginaAnterior =
        speedButton(grpPaginacao, "SpeedButton4", "‹", "Página anterior", "", {25, 25});
    btnProximaPagina =
        speedButton(grpPaginacao, "SpeedButton5", "›", "Próxima página", "", {25, 25});
    btnUltimaPagina = speedButton(grpPaginacao, "SpeedButton6", "»", "Última página", "", {25, 25});
    edtPagina = new TNumEdit(grpPaginacao);
    edtPagina->setObjectName(QStringLiteral("NumEdit1"));
    edtPagina->setAlignment(Qt::AlignCenter);
    // Page numbers are whole: with 0 decimals the field refuses the separator key and shows "1"
    // instead of "1,00".
    edtPagina->setDecimals(0);
    edtPagina->setShowSeparator(true);
    edtPagina->setValue(Decimal::fromInteger(1));
    edtPagina->setToolTip(QStringLiteral("Ir para a página ..."));
    edtPagina->setProperty("hint", QStringLiteral("Ir para a página ..."));
    edtPagina->setFont(windowFont(10, true));
    edtPagina->setFixedSize(34, 24);
    // The order of this list is the order on screen, with the field between the previous and next
    // buttons. It differs from the order of creation above.
    for (QWidget* w : std::initializer_list<QWidget*>{btnPrimeiraPagina, btnPaginaAnterior,
                                                      edtPagina, btnProximaPagina, btnUltimaPagina})
        linha->addWidget(w);
    linha->addStretch(1);
    return grpPaginacao;
}

QWidget* TF_Preview::montaZoom(QWidget* pai) {
    grpZoom = new QFrame(pai);
    QHBoxLayout* linha = framedGroup(grpZoom, "Panel3", "Label3", "Zoom", {138, 49}, &lblZoom);
    cmbZoom = new QComboBox(grpZoom);
    cmbZoom->setObjectName(QStringLiteral("AdrockComboBox1"));
    cmbZoom->setEditable(false);
    cmbZoom->setToolTip(QStringLiteral("Zoom"));
    // These captions are also what cmbZoomChange() compares with, so a changed text must be
    // changed there too. The other items must stay a number followed by "%".
    cmbZoom->addItems({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%",
                       "75%", "100%", "150%"});
    cmbZoom->setFixedSize(124, 24);
    linha->addWidget(cmbZoom);
    linha->addStretch(1);
    return grpZoom;
}

QWidget* TF_Preview::montaVisualizador() {
    visualizador = new ReportViewer(this);
    visualizador->setObjectName(QStringLiteral("ppViewer1"));
    QPalette vp = visualizador->palette();
    vp.setColor(QPalette::Dark, palette().color(QPalette::Shadow));
    visualizador->setPalette(vp);
    return visualizador;
}

// Status text at the left, taking the free width, then the Cancel button and the search field with
// its two arrows.
QWidget* TF_Preview::montaStatus() {
    pnlStatus = new QWidget(this);
    pnlStatus->setObjectName(QStringLiteral("Panel1"));
    pnlStatus->setFixedHeight(15);
    auto* linha = new QHBoxLayout(pnlStatus);
    linha->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), pnlStatus);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(windowFont(8, true));
    linha->addWidget(L_Status, 1);
    B_Cancelar = new QToolButton(pnlStatus);
    B_Cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    B_Cancelar->setText(QStringLiteral("Cancelar"));
    B_Cancelar->setToolTip(QStringLiteral("Interromper a geração do relatório"));
    B_Cancelar->setFont(windowFont(8, true));
    B_Cancelar->setFixedHeight(15);
    B_Cancelar->setAutoRaise(true);
    B_Cancelar->setFocusPolicy(Qt::NoFocus);
    // Shown by generationStarted and hidden again when the generation finishes or is cancelled.
    B_Cancelar->hide();
    linha->addWidget(B_Cancelar);
    edtLocalizar = new QLineEdit(pnlStatus);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setPlaceholderText(QStringLiteral("Localizar (Ctrl+F)"));
    edtLocalizar->setToolTip(
        QStringLiteral("Texto a localizar nas páginas; Enter (F3): próxima ocorrência, Shift+Enter "
                       "(Shift+F3): anterior"));
    edtLocalizar->setFixedSize(200, 15);
    edtLocalizar->setFont(windowFont(8));
    // Enter is caught in eventFilter(), where the Shift key can be read to choose the direction.
    edtLocalizar->installEventFilter(this);
    linha->addWidget(edtLocalizar);
    auto botaoBusca = [this](const char* nome, Qt::ArrowType seta, const QString& dica) {
        auto* b = new QToolButton(pnlStatus);
        b->setObjectName(QString::fromLatin1(nome));
        b->setArrowType(seta);
        b->setToolTip(dica);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(17, 15);
        return b;
    };
    B_LocalizarAnterior = botaoBusca("B_LocalizarAnterior", Qt::UpArrow,
                                     QStringLiteral("Ocorrência anterior (Shift+F3)"));
    B_LocalizarProxima =
        botaoBusca("B_LocalizarProxima", Qt::DownArrow, QStringLiteral("Próxima ocorrência (F3)"));
    linha->addWidget(B_LocalizarAnterior);
    linha->addWidget(B_LocalizarProxima);
    return pnlStatus;
}

// Creates the window's actions once, for both the popup menu and the keyboard.
void TF_Preview::montaMenu() {
    menuJanela = new QMenu(this);
    menuJanela->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        menuJanela->addAction(a);
        // The action is added to the window as well, since a shortcut that belongs only to a
        // closed popup menu would not work in the window.
        addAction(a);
        return a;
    };
    acaoImprime = action("Imprime1", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    menuJanela->addSeparator()->setObjectName(QStringLiteral("N1"));
    acaoIrParaPagina =
        action("Irparapgina1", "Ir para página ...", QKeySequence(Qt::CTRL | Qt::Key_G));
    // Ctrl+Z is undo in an edit field; eventFilter() makes sure that the page field leaves it to
    // this action.
    acaoZoom = action("Zoom1", "Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z));
    menuJanela->addSeparator()->setObjectName(QStringLiteral("N3"));
    acaoSair = action("Sair1", "Sair", QKeySequence(Qt::Key_Escape));
    acaoLocalizar = action("Localizar1", "Localizar ...", QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(acaoLocalizar, &QAction::triggered, this, [this] {
        // The old search text is selected, so typing replaces it while Enter repeats the search.
        edtLocalizar->setFocus(Qt::ShortcutFocusReason);
        edtLocalizar->selectAll();
    });
    acaoLocalizarProxima =
        action("LocalizarProxima1", "Localizar próxima", QKeySequence(Qt::Key_F3));
    acaoLocalizarAnterior =
        action("LocalizarAnterior1", "Localizar anterior", QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(acaoLocalizarProxima, &QAction::triggered, this,
            [this] { guard(edtLocalizar, [this] { localizaDoCampo(false); }); });
    connect(acaoLocalizarAnterior, &QAction::triggered, this,
            [this] { guard(edtLocalizar, [this] { localizaDoCampo(true); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in window coordinates, while popup() needs screen coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menuJanela->popup(mapToGlobal(pos)); });
}

// Runs once, from the constructor, when the widgets and actions exist. Slots that can throw go
// through guard(), so that an exception does not travel through Qt's signal code.
void TF_Preview::ligaEventos() {
    connect(B_LocalizarAnterior, &QToolButton::clicked, this,
            [this] { guard(B_LocalizarAnterior, [this] { localizaDoCampo(true); }); });
    connect(B_LocalizarProxima, &QToolButton::clicked, this,
            [this] { guard(B_LocalizarProxima, [this] { localizaDoCampo(false); }); });
    // Connects a signal to a handler that takes the sender. Arguments of the signal are dropped,
    // so handlers read what they need from the widgets, such as the combo's current text.
    auto wire = [this](auto* sender, auto signal, void (TF_Preview::*handler)(QObject*)) {
        connect(sender, signal, this,
                [this, sender, handler] { guard(sender, [&] { (this->*handler)(sender); }); });
    };
    wire(B_Sair, &QToolButton::clicked, &TF_Preview::B_SairClick);
    wire(B_Imprime, &QToolButton::clicked, &TF_Preview::B_ImprimeClick);
    wire(B_Exportar, &QToolButton::clicked, &TF_Preview::B_ExportarClick);
    wire(B_Grafico, &QToolButton::clicked, &TF_Preview::B_GraficoClick);
    connect(visualizador, &ReportViewer::pageDoubleClicked, this,
            [this](int numero, QPointF ponto) {
                guard(visualizador, [&] {
                    // The viewer counts pages from 1 and the report from 0: a double click on page
                    // 3 asks for page(2). Without a report or a detalhaPonto handler the click
                    // does nothing.
                    report::Report* r = visualizador->report();
                    if (!detalhaPonto || !r) return;
                    const report::Page pagina = r->page(numero - 1);
                    detalhaPonto(this, pagina, ponto);
                });
            });
    wire(btnPrimeiraPagina, &QToolButton::clicked, &TF_Preview::btnPrimeiraPaginaClick);
    wire(btnPaginaAnterior, &QToolButton::clicked, &TF_Preview::btnPaginaAnteriorClick);
    wire(btnProximaPagina, &QToolButton::clicked, &TF_Preview::btnProximaPaginaClick);
    wire(btnUltimaPagina, &QToolButton::clicked, &TF_Preview::btnUltimaPaginaClick);
    wire(acaoImprime, &QAction::triggered, &TF_Preview::acaoImprimeClick);
    wire(acaoIrParaPagina, &QAction::triggered, &TF_Preview::acaoIrParaPaginaClick);
    wire(acaoZoom, &QAction::triggered, &TF_Preview::acaoZoomClick);
    wire(acaoSair, &QAction::triggered, &TF_Preview::acaoSairClick);
    wire(visualizador, &ReportViewer::pageChanged, &TF_Preview::visualizadorPageChange);
    wire(visualizador, &ReportViewer::statusChanged, &TF_Preview::visualizadorStatusChange);
    // activated comes from a choice made by the user, not from setCurrentIndex(), so the reset in
    // FormShow() does not count as one.
    wire(cmbZoom, &QComboBox::activated, &TF_Preview::cmbZoomChange);
    wire(B_Cancelar, &QToolButton::clicked, &TF_Preview::B_CancelarClick);
    connect(visualizador, &ReportViewer::generationStarted, this, [this] {
        // A new generation: the hits and the mark of incompleteness were the last one's.
        busca_.clear();
        // tituloCompleto_ holds the title without the mark of incompleteness. Null means that no
        // mark is set, so there is nothing to restore.
        if (!tituloCompleto_.isNull()) setWindowTitle(tituloCompleto_);
        tituloCompleto_ = QString();
        B_Cancelar->show();
    });
    connect(visualizador, &ReportViewer::generationFinished, B_Cancelar, &QWidget::hide);
    // Cancelled before any page: nothing to show; back to the caller.
    connect(visualizador, &ReportViewer::generationCancelled, this, [this] {
        B_Cancelar->hide();
        // Closing ends the exec() in Execute() and so returns to the caller.
        close();
    });
    // Cancelled with pages laid out: they stay, marked as incomplete.
    connect(visualizador, &ReportViewer::generationIncomplete, this,
            [this] { guard(this, [this] { geracaoIncompleta(); }); });
    // TNumEdit runs its own signals through the exception guard.
    connect(edtPagina, &TNumEdit::entered, this, [this] { edtPaginaEnter(edtPagina); });
    connect(edtPagina, &TNumEdit::exited, this, [this] { edtPaginaExit(edtPagina); });
    // Lets the window see the field's keys first, for scrolling and for its own shortcuts.
    edtPagina->installEventFilter(this);
}

// The cancel handler captures this window, so it is removed in case the report lives longer. The
// viewer is a child widget and still exists here, as children are deleted later by the base class.
TF_Preview::~TF_Preview() {
    if (report::Report* r = visualizador->report()) r->setCancelHandler({});
}

// The handler looks at esperaConsulta_ when it is called, not when it is set, because FormShow()
// and geracaoIncompleta() put new waiters there. Before the first showing there is none, hence the
// test.
void TF_Preview::assignReport(report::Report* report) {
    visualizador->setReport(report);
    // Cancelling the report cancels the statement it is running on the server.
    if (report)
        report->setCancelHandler([this] {
            if (esperaConsulta_) esperaConsulta_->cancel();
        });
}

// The report must be assigned before exec(), since showing the window leads to its generation.
// Returns when the window is closed.
void TF_Preview::Execute(report::Report* report) {
    assignReport(report);
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A showing starts with FormShow; the window system showing the window again (restored
    // after a minimise) keeps the generated pages and the page shown.
    if (!e->spontaneous()) guard(this, [this] { FormShow(this); });
}

void TF_Preview::FormShow(QObject*) {
    // Reset before the focus moves at the end: edtPaginaEnter() would otherwise take the report
    // for already generated and do nothing when the window is shown again.
    Executed = false;
    B_Exportar->setVisible(bool(exportaPlanilha));
    B_Grafico->setVisible(bool(mostraGrafico));
    // Also has to be in place before the focus moves, so that a cancel during the generation finds
    // a waiter.
    esperaConsulta_ = std::make_unique<access::StatementWaiter>();
    {
        // Index 0 is "Largura da Página". The blocked signals keep this reset from reaching
        // anything connected to the combo.
        const QSignalBlocker block(cmbZoom);
        cmbZoom->setCurrentIndex(0);
    }
    // If the page field gains the focus here, its entered() signal starts the generation.
    edtPagina->setFocus(Qt::OtherFocusReason);
}

// Runs at each entry to the page field, but Executed lets only the first one after a showing
// generate. The flag is set before generate(), so another entry while pages are being laid out
// does not start a second run.
void TF_Preview::edtPaginaEnter(QObject*) {
    if (Executed) return;
    Executed = true;
    visualizador->generate();
}

// Jumps to the typed page, both when the field is left and when Enter is pressed. The exception
// for a number with decimals is handled by the guard around each of these callers.
void TF_Preview::edtPaginaExit(QObject*) {
    const Decimal v = edtPagina->Value();
    if (v != v.rounded(0))
        throw std::runtime_error(QStringLiteral("'%1' não é um número inteiro válido")
                                     .arg(edtPagina->text())
                                     .toStdString());
    // A number beyond any page goes to the last one, below 1 to the first.
    const qint64 pagina = v.abs() < Decimal::fromInteger(INT_MAX) ? v.toCents() / 100
                          : v.isNegative()                        ? 0
                                                                  : INT_MAX;
    // Page 12 arrives as 1200 cents divided by 100. Values from INT_MAX up, in either direction,
    // were replaced before toCents() could be asked for them, so the conversion to int does not
    // overflow.
    visualizador->gotoPage(int(pagina));
}

// Lets the page be scrolled while the focus stays in the number field. Called from eventFilter()
// before the field itself handles the key.
void TF_Preview::edtPaginaKeyDown(QObject* sender, int key, Qt::KeyboardModifiers shift) {
    QScrollBar* v = visualizador->verticalScrollBar();
    QScrollBar* h = visualizador->horizontalScrollBar();
    const int bottom = v->maximum();  // range - visible height
    // Shift or Alt held together with Ctrl does not count, so Ctrl+Shift+Home scrolls to the top
    // of the page instead of going to the first one.
    const bool ctrlAlone = (shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
                           Qt::ControlModifier;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The same as leaving the field, except that the focus stays.
            edtPaginaExit(sender);
            break;
        case Qt::Key_PageUp:
            // At the top edge the key turns to the previous page and continues from its bottom.
            // The maximum is read again after the change, because the scroll range may be another
            // one by then.
            if (v->value() == 0) {
                visualizador->priorPage();
                v->setValue(v->maximum());
            } else {
                // Ten line steps; with a step of 20 the view moves by 200. The scroll bar limits
                // the result to its range, so the last move before an edge may be shorter.
                v->setValue(v->value() - 10 * v->singleStep());
            }
            break;
        case Qt::Key_PageDown:
            // On a page that fits the window the maximum is 0, so the view is at the top and at
            // the bottom at once and the key turns the page straight away.
            if (v->value() == bottom) {
                visualizador->nextPage();
                v->setValue(0);
            } else {
                v->setValue(v->value() + 10 * v->singleStep());
            }
            break;
        case Qt::Key_Home:
            // With Ctrl, Home and End move through the report; otherwise they move within the page
            // shown.
            if (ctrlAlone)
                visualizador->firstPage();
            else
                v->setValue(0);
            break;
        case Qt::Key_End:
            if (ctrlAlone)
                visualizador->lastPage();
            else
                v->setValue(v->maximum());
            break;
        case Qt::Key_Up:
            v->setValue(v->value() - v->singleStep());
            break;
        case Qt::Key_Down:
            v->setValue(v->value() + v->singleStep());
            break;
        case Qt::Key_Left:
            h->setValue(h->value() - h->singleStep());
            break;
        case Qt::Key_Right:
            h->setValue(h->value() + h->singleStep());
            break;
        default:
            break;
    }
}

// Handles the search field's Enter key and, for the page field, the window's shortcuts and the
// scrolling keys. What is not consumed here goes on to the field.
bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtLocalizar && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            const bool paraTras = ke->modifiers().testFlag(Qt::ShiftModifier);
            guard(edtLocalizar, [&] { localizaDoCampo(paraTras); });
            // Consumed, so neither the field nor the dialog acts on the Enter as well.
            return true;
        }
    }
    if (watched == edtPagina) {
        // Qt sends this event to the focused widget before it tries the shortcuts; a field that
        // accepts it gets the key as normal input. Ignoring it and returning true keeps the field
        // from doing so, and the action is triggered.
        if (event->type() == QEvent::ShortcutOverride) {
            // The window's menu shortcuts win over the field's own (Ctrl+Z is not undo here).
            auto* ke = static_cast<QKeyEvent*>(event);
            const QKeySequence seq(ke->keyCombination());
            for (QAction* a : {acaoImprime, acaoIrParaPagina, acaoZoom, acaoSair, acaoLocalizar,
                               acaoLocalizarProxima, acaoLocalizarAnterior}) {
                if (a->shortcut() == seq) {
                    event->ignore();
                    return true;
                }
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            // The key is not consumed: digits must still reach the field, and Left or Right move
            // its caret as well as the page.
            guard(edtPagina, [&] { edtPaginaKeyDown(edtPagina, ke->key(), ke->modifiers()); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// With the focus in the field, setValue() also selects the new number, so the next digit typed
// replaces it.
void TF_Preview::visualizadorPageChange(QObject*) {
    edtPagina->setValue(Decimal::fromInteger(visualizador->absolutePageNo()));
}

void TF_Preview::visualizadorStatusChange(QObject*) {
    L_Status->setText(visualizador->statusText());
}

// Applies the chosen item by its text: the three named settings first, the rest as percentages.
void TF_Preview::cmbZoomChange(QObject*) {
    const QString item = cmbZoom->currentText();
    if (item == "Largura da Página") {
        visualizador->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    } else if (item == "Página Inteira") {
        visualizador->setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    } else if (item == "Tamanho Normal") {
        visualizador->setZoomPercentage(100);
    } else {
        // "75%" loses its sign and is read as 75. The copy is needed because remove() changes the
        // string it works on.
        visualizador->setZoomPercentage(QString(item).remove('%').toInt());
    }
    // Back to the page field, so that the arrow and page keys scroll again. Executed is set by
    // then, so this entry does not generate the report anew.
    edtPagina->setFocus(Qt::OtherFocusReason);
}

// The four page buttons just move the viewer. The number in the field follows through pageChanged
// and visualizadorPageChange().
void TF_Preview::btnPrimeiraPaginaClick(QObject*) {
    visualizador->firstPage();
}
void TF_Preview::btnPaginaAnteriorClick(QObject*) {
    visualizador->priorPage();
}
void TF_Preview::btnProximaPaginaClick(QObject*) {
    visualizador->nextPage();
}
void TF_Preview::btnUltimaPaginaClick(QObject*) {
    visualizador->lastPage();
}
void TF_Preview::B_ImprimeClick(QObject*) {
    // Asks first when the generation was cancelled; a complete report goes straight to print().
    if (!confirmaIncompleto(QStringLiteral("Imprimir"))) return;
    visualizador->print();
}
void TF_Preview::B_SairClick(QObject*) {
    close();
}
void TF_Preview::acaoImprimeClick(QObject*) {
    // Goes through the button, so menu, shortcut and button share one path, with the same question
    // about an incomplete report.
    B_Imprime->click();
}
void TF_Preview::acaoIrParaPaginaClick(QObject*) {
    // On entry the field selects its number, so the user can type the page and press Enter.
    edtPagina->setFocus(Qt::ShortcutFocusReason);
}
void TF_Preview::acaoZoomClick(QObject*) {
    cmbZoom->setFocus(Qt::ShortcutFocusReason);
}
void TF_Preview::acaoSairClick(QObject*) {
    B_Sair->click();
}
void TF_Preview::B_CancelarClick(QObject*) {
    // What follows arrives as a signal: with no page laid out generationCancelled closes the
    // window, otherwise generationIncomplete leads to geracaoIncompleta().
    visualizador->cancelGeneration(true);
}

void TF_Preview::geracaoIncompleta() {
    B_Cancelar->hide();
    // Marks the title once. A second pass would save the marked title as the original and add the
    // mark twice.
    if (tituloCompleto_.isNull()) {
        tituloCompleto_ = windowTitle();
        setWindowTitle(tituloCompleto_ + QStringLiteral(" - relatório incompleto"));
    }
    // The cancellation stopped the report's statements for good; what the window still runs
    // (the export, the chart, a drill-down) gets a waiter of its own.
    esperaConsulta_.reset();
    // The reset above destroys the old waiter before this one is built; a plain assignment would
    // build the new one first.
    esperaConsulta_ = std::make_unique<access::StatementWaiter>();
}

// Returns true when the action may go on: at once for a complete report, otherwise only if the
// user answers Yes. acao selects the question: "Exportar" warns that the sheet holds more than the
// pages shown, and any other value asks about printing.
bool TF_Preview::confirmaIncompleto(const QString& acao) {
    if (!visualizador->isIncomplete()) return true;
    const int paginas = visualizador->pageCount();
    QString texto =
        QStringLiteral("O relatório está incompleto: a geração foi cancelada na página %1.\n")
            .arg(paginas);
    if (acao == QLatin1String("Exportar"))
        texto +=
            QStringLiteral(
                "A planilha é gravada com todas as linhas da consulta, não só as das %1 páginas "
                "geradas.\nExportar assim mesmo?")
                .arg(paginas);
    else
        texto += QStringLiteral("Imprimir só as %1 páginas geradas?").arg(paginas);
    return TF_Print_Form5::mensagem(this, QMessageBox::Warning, windowTitle(), texto,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Common entry for Enter, F3 and the arrow buttons. With a blank field there is nothing to look
// for, so the focus goes there instead.
void TF_Preview::localizaDoCampo(bool paraTras) {
    if (edtLocalizar->text().trimmed().isEmpty()) {
        edtLocalizar->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    localiza(edtLocalizar->text(), paraTras);
}

// Marks the next or previous hit and returns whether there was one. Blank text is refused, but
// other text is searched with its spaces as typed.
bool TF_Preview::localiza(const QString& texto, bool paraTras) {
    report::Report* r = visualizador->report();
    if (!r || texto.trimmed().isEmpty()) return false;
    {
        platform::BusyCursor ocupado;
        // The search works on the pages laid out, so the remaining ones are generated first. The
        // block ends the busy cursor before the result is shown.
        visualizador->finishGeneration();
    }
    // Tested after the call above, since finishing the generation may not have succeeded.
    if (!visualizador->isGenerated()) return false;
    // The viewer counts pages from 1, the search from 0.
    const int atual = visualizador->absolutePageNo() - 1;
    // The same text goes on from the hit marked; a new one is looked for afresh.
    if (texto != busca_.text()) busca_.search(r->pageStore(), texto);
    const report::SearchHit* achado = paraTras ? busca_.previous(atual) : busca_.next(atual);
    if (!achado) {
        // Removes the mark of an earlier hit, which would otherwise look like the answer to this
        // search.
        visualizador->clearMark();
        L_Status->setText(QStringLiteral("\"%1\" não encontrado no relatório").arg(texto));
        return false;
    }
    visualizador->setMark(achado->page, achado->rect);
    // Page and hit are counted from 0 and shown from 1: page 4 and current 0 out of 12 hits read
    // as "página 5 (ocorrência 1 de 12)".
    L_Status->setText(QStringLiteral("\"%1\" encontrado na página %2 (ocorrência %3 de %4)")
                          .arg(texto)
                          .arg(achado->page + 1)
                          .arg(busca_.current() + 1)
                          .arg(busca_.hits().size()));
    return true;
}

void TF_Preview::B_ExportarClick(QObject*) {
    if (!exportaPlanilha) return;
    // Asked before a file is chosen, so a refusal costs the user no further dialog.
    if (!confirmaIncompleto(QStringLiteral("Exportar"))) return;
    QString arquivo;
    // When the caller supplies its own chooser, the name is used as returned: no extension is
    // added and the folder is not remembered.
    if (escolheArquivoPlanilha) {
        arquivo = escolheArquivoPlanilha();
    } else {
        report::Report* r = visualizador->report();
        arquivo =
            QFileDialog::getSaveFileName(this, QStringLiteral("Exportar para planilha"),
                                         r ? r->suggestedFile(QStringLiteral("xlsx")) : QString(),
                                         QStringLiteral("Planilha (*.xlsx)"));
        // Completes a name typed without an extension: "saldo" becomes "saldo.xlsx", while
        // "saldo.ods" is left alone.
        if (!arquivo.isEmpty() && QFileInfo(arquivo).suffix().isEmpty())
            arquivo += QStringLiteral(".xlsx");
        report::Report::rememberFolderOf(arquivo);
    }
    // An empty name means that the choice was cancelled.
    if (arquivo.isEmpty()) return;
    {
        platform::BusyCursor ocupado;
        // If this throws, the exception goes to the guard around the click, the block restores the
        // cursor, and the status line below does not announce a file.
        exportaPlanilha(arquivo);
    }
    L_Status->setText(
        QStringLiteral("Planilha gravada em %1").arg(QDir::toNativeSeparators(arquivo)));
}

void TF_Preview::B_GraficoClick(QObject*) {
    if (!mostraGrafico) return;
    // The busy cursor stays until mostraGrafico returns, as both share the same scope.
    platform::BusyCursor ocupado;
    mostraGrafico(this);
}

}  // namespace fluxo::forms
