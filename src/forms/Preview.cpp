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

QFont windowFont(int pointSize = 8, bool bold = false) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

QToolButton* speedButton(QWidget* parent, const QString& name, const QString& caption,
                         const QString& hint, const QString& glyph, QSize size) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setProperty("hint", hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(size);
    if (!glyph.isEmpty()) {
        b->setIcon(QIcon(QStringLiteral(":/forms/") + glyph));
        b->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                : Qt::ToolButtonTextUnderIcon);
    }
    return b;
}

QFrame* framedGroup(QWidget* parent, const QString& name, const QString& labelName,
                    const QString& title, QSize size, QLabel** label) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    f->setFixedSize(size);
    *label = new QLabel(title, f);
    (*label)->setObjectName(labelName);
    QPalette p = (*label)->palette();
    p.setColor(QPalette::WindowText, kNavy);
    (*label)->setPalette(p);
    (*label)->move(6, 2);
    return f;
}

}  // namespace

TF_Preview::TF_Preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setFont(windowFont());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(979, 692);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    static_cast<QFrame*>(ToolBar1)->setFrameShape(QFrame::StyledPanel);
    ToolBar1->setFixedHeight(55);
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(0);
    B_Sair = speedButton(ToolBar1, "B_Sair", "&Sair", "Fechar a janela", "sair.png", {65, 50});
    B_Imprime = speedButton(ToolBar1, "B_Imprime", "&Imprime", "Imprimir o relatório",
                            "imprime.png", {65, 50});
    B_Exportar = speedButton(ToolBar1, "B_Exportar", "E&xportar", "Exportar para planilha",
                             "detalhes.png", {65, 50});
    B_Exportar->hide();
    B_Grafico = speedButton(ToolBar1, "B_Grafico", "&Gráfico", "Exibir o gráfico do saldo",
                            "grafico.png", {65, 50});
    B_Grafico->hide();
    for (auto* b : {B_Sair, B_Imprime, B_Exportar, B_Grafico}) {
        QFont f = windowFont(8, true);
        b->setFont(f);
        b->setIconSize(QSize(20, 20));
        bar->addWidget(b);
    }
    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setFrameShape(QFrame::VLine);
    ToolButton7->setFrameShadow(QFrame::Sunken);
    ToolButton7->setFixedSize(8, 50);
    bar->addWidget(ToolButton7);

    Panel4 = new QWidget(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedSize(543, 50);
    Panel2 = framedGroup(Panel4, "Panel2", "Label2", "Paginação", {155, 49}, &Label2);
    Panel2->move(0, 0);
    SpeedButton3 = speedButton(Panel2, "SpeedButton3", "«", "Primeira página", "", {25, 25});
    SpeedButton4 = speedButton(Panel2, "SpeedButton4", "‹", "Página anterior", "", {25, 25});
    SpeedButton5 = speedButton(Panel2, "SpeedButton5", "›", "Próxima página", "", {25, 25});
    SpeedButton6 = speedButton(Panel2, "SpeedButton6", "»", "Última página", "", {25, 25});
    SpeedButton3->move(7, 18);
    SpeedButton4->move(34, 18);
    SpeedButton5->move(98, 18);
    SpeedButton6->move(125, 18);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(Decimal::fromInteger(1));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setProperty("hint", QStringLiteral("Ir para a página ..."));
    NumEdit1->setFont(windowFont(10, true));
    NumEdit1->setGeometry(61, 18, 34, 24);

    Panel3 = framedGroup(Panel4, "Panel3", "Label3", "Zoom", {138, 49}, &Label3);
    Panel3->move(160, 0);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setEditable(false);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->addItems({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%",
                               "25%", "50%", "75%", "100%", "150%"});
    AdrockComboBox1->setGeometry(7, 18, 124, 24);
    bar->addWidget(Panel4);
    bar->addStretch(1);
    outer->addWidget(ToolBar1);

    ppViewer1 = new ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    QPalette vp = ppViewer1->palette();
    vp.setColor(QPalette::Dark, palette().color(QPalette::Shadow));
    ppViewer1->setPalette(vp);
    outer->addWidget(ppViewer1, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto* status = new QHBoxLayout(Panel1);
    status->setContentsMargins(4, 0, 4, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(windowFont(8, true));
    status->addWidget(L_Status, 1);
    B_Cancelar = new QToolButton(Panel1);
    B_Cancelar->setObjectName(QStringLiteral("B_Cancelar"));
    B_Cancelar->setText(QStringLiteral("Cancelar"));
    B_Cancelar->setToolTip(QStringLiteral("Interromper a geração do relatório"));
    B_Cancelar->setFont(windowFont(8, true));
    B_Cancelar->setFixedHeight(15);
    B_Cancelar->setAutoRaise(true);
    B_Cancelar->setFocusPolicy(Qt::NoFocus);
    B_Cancelar->hide();
    status->addWidget(B_Cancelar);
    edtLocalizar = new QLineEdit(Panel1);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setPlaceholderText(QStringLiteral("Localizar (Ctrl+F)"));
    edtLocalizar->setToolTip(
        QStringLiteral("Texto a localizar nas páginas; Enter (F3): próxima ocorrência, Shift+Enter "
                       "(Shift+F3): anterior"));
    edtLocalizar->setFixedSize(200, 15);
    edtLocalizar->setFont(windowFont(8));
    edtLocalizar->installEventFilter(this);
    status->addWidget(edtLocalizar);
    auto botaoBusca = [this](const char* nome, Qt::ArrowType seta, const QString& dica) {
        auto* b = new QToolButton(Panel1);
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
    status->addWidget(B_LocalizarAnterior);
    status->addWidget(B_LocalizarProxima);
    connect(B_LocalizarAnterior, &QToolButton::clicked, this,
            [this] { guard(B_LocalizarAnterior, [this] { localizaDoCampo(true); }); });
    connect(B_LocalizarProxima, &QToolButton::clicked, this,
            [this] { guard(B_LocalizarProxima, [this] { localizaDoCampo(false); }); });
    outer->addWidget(Panel1);

    // The page-number field comes first in tab order and holds the focus on opening.
    setTabOrder(NumEdit1, AdrockComboBox1);
    setFocusProxy(NumEdit1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        PopupMenu1->addAction(a);
        addAction(a);
        return a;
    };
    Imprime1 = action("Imprime1", "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = action("Irparapgina1", "Ir para página ...", QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = action("Zoom1", "Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    Sair1 = action("Sair1", "Sair", QKeySequence(Qt::Key_Escape));
    Localizar1 = action("Localizar1", "Localizar ...", QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(Localizar1, &QAction::triggered, this, [this] {
        edtLocalizar->setFocus(Qt::ShortcutFocusReason);
        edtLocalizar->selectAll();
    });
    LocalizarProxima1 = action("LocalizarProxima1", "Localizar próxima", QKeySequence(Qt::Key_F3));
    LocalizarAnterior1 =
        action("LocalizarAnterior1", "Localizar anterior", QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(LocalizarProxima1, &QAction::triggered, this,
            [this] { guard(edtLocalizar, [this] { localizaDoCampo(false); }); });
    connect(LocalizarAnterior1, &QAction::triggered, this,
            [this] { guard(edtLocalizar, [this] { localizaDoCampo(true); }); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });

    auto wire = [this](auto* sender, auto signal, void (TF_Preview::*handler)(QObject*)) {
        connect(sender, signal, this,
                [this, sender, handler] { guard(sender, [&] { (this->*handler)(sender); }); });
    };
    wire(B_Sair, &QToolButton::clicked, &TF_Preview::B_SairClick);
    wire(B_Imprime, &QToolButton::clicked, &TF_Preview::B_ImprimeClick);
    wire(B_Exportar, &QToolButton::clicked, &TF_Preview::B_ExportarClick);
    wire(B_Grafico, &QToolButton::clicked, &TF_Preview::B_GraficoClick);
    connect(ppViewer1, &ReportViewer::pageDoubleClicked, this, [this](int numero, QPointF ponto) {
        guard(ppViewer1, [&] {
            report::Report* r = ppViewer1->report();
            if (!detalhaPonto || !r) return;
            const report::Page pagina = r->page(numero - 1);
            detalhaPonto(this, pagina, ponto);
        });
    });
    wire(SpeedButton3, &QToolButton::clicked, &TF_Preview::SpeedButton3Click);
    wire(SpeedButton4, &QToolButton::clicked, &TF_Preview::SpeedButton4Click);
    wire(SpeedButton5, &QToolButton::clicked, &TF_Preview::SpeedButton5Click);
    wire(SpeedButton6, &QToolButton::clicked, &TF_Preview::SpeedButton6Click);
    wire(Imprime1, &QAction::triggered, &TF_Preview::Imprime1Click);
    wire(Irparapgina1, &QAction::triggered, &TF_Preview::Irparapgina1Click);
    wire(Zoom1, &QAction::triggered, &TF_Preview::Zoom1Click);
    wire(Sair1, &QAction::triggered, &TF_Preview::Sair1Click);
    wire(ppViewer1, &ReportViewer::pageChanged, &TF_Preview::ppViewer1PageChange);
    wire(ppViewer1, &ReportViewer::statusChanged, &TF_Preview::ppViewer1StatusChange);
    wire(AdrockComboBox1, &QComboBox::activated, &TF_Preview::AdrockComboBox1Change);
    wire(B_Cancelar, &QToolButton::clicked, &TF_Preview::B_CancelarClick);
    connect(ppViewer1, &ReportViewer::generationStarted, this, [this] {
        // A new generation: the hits and the mark of incompleteness were the last one's.
        busca_.clear();
        if (!tituloCompleto_.isNull()) setWindowTitle(tituloCompleto_);
        tituloCompleto_ = QString();
        B_Cancelar->show();
    });
    connect(ppViewer1, &ReportViewer::generationFinished, B_Cancelar, &QWidget::hide);
    // Cancelled before any page: nothing to show; back to the caller.
    connect(ppViewer1, &ReportViewer::generationCancelled, this, [this] {
        B_Cancelar->hide();
        close();
    });
    // Cancelled with pages laid out: they stay, marked as incomplete.
    connect(ppViewer1, &ReportViewer::generationIncomplete, this,
            [this] { guard(this, [this] { geracaoIncompleta(); }); });
    // TNumEdit runs its own signals through the exception guard.
    connect(NumEdit1, &TNumEdit::entered, this, [this] { NumEdit1Enter(NumEdit1); });
    connect(NumEdit1, &TNumEdit::exited, this, [this] { NumEdit1Exit(NumEdit1); });
    NumEdit1->installEventFilter(this);
}

TF_Preview::~TF_Preview() {
    if (report::Report* r = ppViewer1->report()) r->setCancelHandler({});
}

void TF_Preview::assignReport(report::Report* report) {
    ppViewer1->setReport(report);
    // Cancelling the report cancels the statement it is running on the server.
    if (report)
        report->setCancelHandler([this] {
            if (esperaConsulta_) esperaConsulta_->cancel();
        });
}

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
    Executed = false;
    B_Exportar->setVisible(bool(exportaPlanilha));
    B_Grafico->setVisible(bool(mostraGrafico));
    esperaConsulta_ = std::make_unique<access::StatementWaiter>();
    {
        const QSignalBlocker block(AdrockComboBox1);
        AdrockComboBox1->setCurrentIndex(0);
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Enter(QObject*) {
    if (Executed) return;
    Executed = true;
    ppViewer1->generate();
}

void TF_Preview::NumEdit1Exit(QObject*) {
    const Decimal v = NumEdit1->Value();
    if (v != v.rounded(0))
        throw std::runtime_error(QStringLiteral("'%1' não é um número inteiro válido")
                                     .arg(NumEdit1->text())
                                     .toStdString());
    // A number beyond any page goes to the last one, below 1 to the first.
    const qint64 pagina = v.abs() < Decimal::fromInteger(INT_MAX) ? v.toCents() / 100
                          : v.isNegative()                        ? 0
                                                                  : INT_MAX;
    ppViewer1->gotoPage(int(pagina));
}

void TF_Preview::NumEdit1KeyDown(QObject* sender, int key, Qt::KeyboardModifiers shift) {
    QScrollBar* v = ppViewer1->verticalScrollBar();
    QScrollBar* h = ppViewer1->horizontalScrollBar();
    const int bottom = v->maximum();  // range - visible height
    const bool ctrlAlone = (shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
                           Qt::ControlModifier;
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            NumEdit1Exit(sender);
            break;
        case Qt::Key_PageUp:
            if (v->value() == 0) {
                ppViewer1->priorPage();
                v->setValue(v->maximum());
            } else {
                v->setValue(v->value() - 10 * v->singleStep());
            }
            break;
        case Qt::Key_PageDown:
            if (v->value() == bottom) {
                ppViewer1->nextPage();
                v->setValue(0);
            } else {
                v->setValue(v->value() + 10 * v->singleStep());
            }
            break;
        case Qt::Key_Home:
            if (ctrlAlone)
                ppViewer1->firstPage();
            else
                v->setValue(0);
            break;
        case Qt::Key_End:
            if (ctrlAlone)
                ppViewer1->lastPage();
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

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtLocalizar && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            const bool paraTras = ke->modifiers().testFlag(Qt::ShiftModifier);
            guard(edtLocalizar, [&] { localizaDoCampo(paraTras); });
            return true;
        }
    }
    if (watched == NumEdit1) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The window's menu shortcuts win over the field's own (Ctrl+Z is not undo here).
            auto* ke = static_cast<QKeyEvent*>(event);
            const QKeySequence seq(ke->keyCombination());
            for (QAction* a : {Imprime1, Irparapgina1, Zoom1, Sair1, Localizar1, LocalizarProxima1,
                               LocalizarAnterior1}) {
                if (a->shortcut() == seq) {
                    event->ignore();
                    return true;
                }
            }
        } else if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            guard(NumEdit1, [&] { NumEdit1KeyDown(NumEdit1, ke->key(), ke->modifiers()); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Preview::ppViewer1PageChange(QObject*) {
    NumEdit1->setValue(Decimal::fromInteger(ppViewer1->absolutePageNo()));
}

void TF_Preview::ppViewer1StatusChange(QObject*) {
    L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::AdrockComboBox1Change(QObject*) {
    const QString item = AdrockComboBox1->currentText();
    if (item == "Largura da Página") {
        ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    } else if (item == "Página Inteira") {
        ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    } else if (item == "Tamanho Normal") {
        ppViewer1->setZoomPercentage(100);
    } else {
        ppViewer1->setZoomPercentage(QString(item).remove('%').toInt());
    }
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::SpeedButton3Click(QObject*) {
    ppViewer1->firstPage();
}
void TF_Preview::SpeedButton4Click(QObject*) {
    ppViewer1->priorPage();
}
void TF_Preview::SpeedButton5Click(QObject*) {
    ppViewer1->nextPage();
}
void TF_Preview::SpeedButton6Click(QObject*) {
    ppViewer1->lastPage();
}
void TF_Preview::B_ImprimeClick(QObject*) {
    if (!confirmaIncompleto(QStringLiteral("Imprimir"))) return;
    ppViewer1->print();
}
void TF_Preview::B_SairClick(QObject*) {
    close();
}
void TF_Preview::Imprime1Click(QObject*) {
    B_Imprime->click();
}
void TF_Preview::Irparapgina1Click(QObject*) {
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}
void TF_Preview::Zoom1Click(QObject*) {
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}
void TF_Preview::Sair1Click(QObject*) {
    B_Sair->click();
}
void TF_Preview::B_CancelarClick(QObject*) {
    ppViewer1->cancelGeneration(true);
}

void TF_Preview::geracaoIncompleta() {
    B_Cancelar->hide();
    if (tituloCompleto_.isNull()) {
        tituloCompleto_ = windowTitle();
        setWindowTitle(tituloCompleto_ + QStringLiteral(" - relatório incompleto"));
    }
    // The cancellation stopped the report's statements for good; what the window still runs
    // (the export, the chart, a drill-down) gets a waiter of its own.
    esperaConsulta_.reset();
    esperaConsulta_ = std::make_unique<access::StatementWaiter>();
}

bool TF_Preview::confirmaIncompleto(const QString& acao) {
    if (!ppViewer1->isIncomplete()) return true;
    const int paginas = ppViewer1->pageCount();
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

void TF_Preview::localizaDoCampo(bool paraTras) {
    if (edtLocalizar->text().trimmed().isEmpty()) {
        edtLocalizar->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    localiza(edtLocalizar->text(), paraTras);
}

bool TF_Preview::localiza(const QString& texto, bool paraTras) {
    report::Report* r = ppViewer1->report();
    if (!r || texto.trimmed().isEmpty()) return false;
    {
        platform::BusyCursor ocupado;
        ppViewer1->finishGeneration();
    }
    if (!ppViewer1->isGenerated()) return false;
    const int atual = ppViewer1->absolutePageNo() - 1;
    // The same text goes on from the hit marked; a new one is looked for afresh.
    if (texto != busca_.text()) busca_.search(r->pageStore(), texto);
    const report::SearchHit* achado = paraTras ? busca_.previous(atual) : busca_.next(atual);
    if (!achado) {
        ppViewer1->clearMark();
        L_Status->setText(QStringLiteral("\"%1\" não encontrado no relatório").arg(texto));
        return false;
    }
    ppViewer1->setMark(achado->page, achado->rect);
    L_Status->setText(QStringLiteral("\"%1\" encontrado na página %2 (ocorrência %3 de %4)")
                          .arg(texto)
                          .arg(achado->page + 1)
                          .arg(busca_.current() + 1)
                          .arg(busca_.hits().size()));
    return true;
}

void TF_Preview::B_ExportarClick(QObject*) {
    if (!exportaPlanilha) return;
    if (!confirmaIncompleto(QStringLiteral("Exportar"))) return;
    QString arquivo;
    if (escolheArquivoPlanilha) {
        arquivo = escolheArquivoPlanilha();
    } else {
        report::Report* r = ppViewer1->report();
        arquivo =
            QFileDialog::getSaveFileName(this, QStringLiteral("Exportar para planilha"),
                                         r ? r->suggestedFile(QStringLiteral("xlsx")) : QString(),
                                         QStringLiteral("Planilha (*.xlsx)"));
        if (!arquivo.isEmpty() && QFileInfo(arquivo).suffix().isEmpty())
            arquivo += QStringLiteral(".xlsx");
        report::Report::rememberFolderOf(arquivo);
    }
    if (arquivo.isEmpty()) return;
    {
        platform::BusyCursor ocupado;
        exportaPlanilha(arquivo);
    }
    L_Status->setText(
        QStringLiteral("Planilha gravada em %1").arg(QDir::toNativeSeparators(arquivo)));
}

void TF_Preview::B_GraficoClick(QObject*) {
    if (!mostraGrafico) return;
    platform::BusyCursor ocupado;
    mostraGrafico(this);
}

}  // namespace fluxo::forms
