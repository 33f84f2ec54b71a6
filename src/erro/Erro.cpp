/*
 * Shows error messages in a frameless dialog and handles those that report recorded
 * inconsistencies. installErrorHandler sends the application's exceptions to the dialog held in
 * F_Erro, where Translate chooses the path by the message text. A message containing CTB_ONLINE
 * leads to SQL scripts and a list window; others go to mostraMensagem, which asks the database for
 * the user's wording and keeps the raw text as technical detail. The same dialog is reused from
 * message to message, so mostraMensagem resets its texts, button, size and position before showing
 * it.
 */
#include "erro/Erro.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "access/Database.h"
#include "access/Query.h"
#include "erro/ProcessarContabilizacaoInconsistencia.h"
#include "platform/AppException.h"
#include "platform/Resource.h"

namespace fluxo::erro {

// The first dialog constructed takes this place and its destructor empties it, so a null here
// means that the handler has to build one.
TF_Erro* F_Erro = nullptr;

namespace {

const QColor kNavy(0x00, 0x00, 0x80);
// The window is 479 by 208 when collapsed; the details add 170, which makes it 378 high.
const int kLargura = 479, kAltura = 208, kAlturaDetalhes = 170;

// Long texts without spaces (a socket's path, a server's name) break anywhere rather than run
// out of sight; the text can be selected with the mouse and the keyboard and scrolls.
void ajustaTexto(QPlainTextEdit* memo) {
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

QString sqlResource(const QString& name) {
    return platform::readResource(QStringLiteral(":/erro/") + name).trimmed();
}

// Runs a stored script for its effect. Failures are thrown to the caller, and
// processaContabilizacao relies on that to collect them.
void executa(const QString& resource) {
    access::Query q(QStringLiteral("Data_Base"));
    q.setSqlText(sqlResource(resource));
    q.execSql();
}

QFont fonte(bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    f.setBold(bold);
    return f;
}

}  // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kLargura, kAltura);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    // Both this dialog and the inconsistency list are shown through this function, so replacing it
    // changes how either is run. The default blocks until the window is closed.
    mostraModal = [](QDialog* d) { d->exec(); };

    imgFundo = new QLabel(this);
    imgFundo->setObjectName(QStringLiteral("Image1"));
    imgFundo->setGeometry(0, 0, 479, 208);
    imgFundo->setPixmap(QPixmap(QStringLiteral(":/erro/erro_fundo.png")));
    imgFundo->setScaledContents(true);

    imgIcone = new QLabel(this);
    imgIcone->setObjectName(QStringLiteral("Image2"));
    imgIcone->setGeometry(16, 22, 53, 57);
    imgIcone->setPixmap(QPixmap(QStringLiteral(":/erro/erro_icone.png")));

    memoMensagem = new QPlainTextEdit(this);
    memoMensagem->setObjectName(QStringLiteral("Memo1"));
    memoMensagem->setGeometry(82, 22, 381, 134);
    ajustaTexto(memoMensagem);
    memoMensagem->setFrameShape(QFrame::NoFrame);
    memoMensagem->setFont(fonte(true));
    QPalette mp = memoMensagem->palette();
    mp.setColor(QPalette::Text, kNavy);
    // A transparent base together with an unfilled viewport lets the background picture show
    // behind the message.
    mp.setColor(QPalette::Base, Qt::transparent);
    memoMensagem->setPalette(mp);
    memoMensagem->viewport()->setAutoFillBackground(false);
    memoMensagem->setContextMenuPolicy(Qt::CustomContextMenu);

    btnOk = new QToolButton(this);
    btnOk->setObjectName(QStringLiteral("SpeedButton1"));
    btnOk->setText(QStringLiteral("&OK"));
    btnOk->setAutoRaise(true);
    btnOk->setFont(fonte(true));
    btnOk->setGeometry(388, 166, 75, 27);
    QPalette bp = btnOk->palette();
    bp.setColor(QPalette::ButtonText, kNavy);
    btnOk->setPalette(bp);
    // Qt does not support exceptions that leave a slot for the event loop, so the handlers here
    // run through platform::guard.
    connect(btnOk, &QToolButton::clicked, this,
            [this] { platform::guard(btnOk, [this] { SpeedButton1Click(btnOk); }); });

    btnDetalhes = new QToolButton(this);
    btnDetalhes->setObjectName(QStringLiteral("btnDetalhes"));
    btnDetalhes->setText(QStringLiteral("&Detalhes"));
    btnDetalhes->setCheckable(true);
    btnDetalhes->setAutoRaise(true);
    btnDetalhes->setFont(fonte(true));
    btnDetalhes->setGeometry(298, 166, 85, 27);
    btnDetalhes->setPalette(bp);
    // Stays hidden until mostraMensagem finds a technical text that differs from the shown one.
    btnDetalhes->hide();
    connect(btnDetalhes, &QToolButton::clicked, this,
            [this] { platform::guard(btnDetalhes, [this] { btnDetalhesClick(btnDetalhes); }); });

    MemoDetalhes = new QPlainTextEdit(this);
    MemoDetalhes->setObjectName(QStringLiteral("MemoDetalhes"));
    // Sits just below the collapsed window, at y 208. Its height of 156 ends it at 364, which
    // leaves a margin of 14 in the expanded height of 378.
    MemoDetalhes->setGeometry(16, kAltura, kLargura - 32, kAlturaDetalhes - 14);
    ajustaTexto(MemoDetalhes);
    MemoDetalhes->hide();

    menuMensagem = new QMenu(this);
    menuMensagem->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 =
        menuMensagem->addAction(QString::fromUtf8("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = menuMensagem->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1);  // Enter closes the window wherever the focus is
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, [this] {
        platform::guard(Copiarinformaestcnicas1,
                        [this] { Copiarinformaestcnicas1Click(Copiarinformaestcnicas1); });
    });
    connect(Fechar1, &QAction::triggered, this,
            [this] { platform::guard(Fechar1, [this] { SpeedButton1Click(Fechar1); }); });
    connect(memoMensagem, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { menuMensagem->popup(memoMensagem->mapToGlobal(p)); });

    // A further dialog created while one exists does not replace it as the handler's target.
    if (!F_Erro) F_Erro = this;
}

TF_Erro::~TF_Erro() {
    // Only the registered dialog clears the pointer; destroying another instance leaves it alone.
    if (F_Erro == this) F_Erro = nullptr;
}

void TF_Erro::SpeedButton1Click(QObject*) {
    done(QDialog::Accepted);
}

void TF_Erro::btnDetalhesClick(QObject*) {
    // Decides by the memo's visibility, not by the button's checked state, which the click has
    // already flipped.
    mostraDetalhes(!MemoDetalhes->isVisible());
}

void TF_Erro::mostraDetalhes(bool visiveis) {
    // Needed when the call does not come from a click, as in mostraMensagem. setChecked does not
    // emit clicked, so the click handler is not entered again.
    btnDetalhes->setChecked(visiveis);
    MemoDetalhes->setVisible(visiveis);
    const int altura = visiveis ? kAltura + kAlturaDetalhes : kAltura;
    // The size is fixed, so it has to be set anew for each state; the background label is
    // stretched along with it because its contents are scaled.
    setFixedSize(kLargura, altura);
    imgFundo->setGeometry(0, 0, kLargura, altura);
}

QString TF_Erro::informacoesTecnicas() const {
    const QString crlf = QStringLiteral("\r\n");
    // The order matters: all line ends are first reduced to "\n" and only then expanded. Without
    // the first step, "a\r\nb" would come out with an empty line between a and b.
    auto normaliza = [&](QString t) {
        t.replace(crlf, QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return t.replace(QLatin1Char('\n'), crlf);
    };
    // The shown text enters as one item holding its own lines, each ended by a line break.
    QString memo;
    const QString shown = memoMensagem->toPlainText();
    if (!shown.isEmpty()) memo = normaliza(shown) + crlf;
    return QStringLiteral("****** Mensagem Exibida ******") + crlf + memo + crlf + crlf +
           QString::fromUtf8("****** Mensagem Técnica ******") + crlf +
           normaliza(sMensagemTecnica) + crlf;
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*) {
    QGuiApplication::clipboard()->setText(informacoesTecnicas());
}

void TF_Erro::Translate(QObject*, const QString& message) {
    // This is where errors end up, so an exception must not leave it. A failure to show the
    // message is written to stderr together with the original text.
    try {
        if (message.contains(QLatin1String("CTB_ONLINE")))
            processaContabilizacao();
        else
            mostraMensagem(message);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fluxo: %s\n(while showing: %s)\n", e.what(), qPrintable(message));
    } catch (...) {
    }
}

void TF_Erro::mostraMensagem(const QString& message) {
    sMensagemTecnica = message;
    QString shown = message;
    if (access::isConnectionLostMessage(message)) {
        // the database that would translate it is gone: the user's sentence, libpq's text as
        // the technical one
        shown = access::connectionLostText();
        // Cuts as many characters as the user's sentence has, so the message is taken to begin
        // with that sentence; what follows it becomes the technical text.
        sMensagemTecnica = message.mid(shown.size()).trimmed();
    } else {
        // The message travels as a parameter, so quotes in it cannot disturb the statement. A
        // failing query must not hide the error being reported, hence the catch.
        try {
            access::Query q(QStringLiteral("Data_Base"));
            q.setSqlText(sqlResource(QStringLiteral("Erro_MensagemErro.sql")));
            q.paramByName(QStringLiteral("1")).setText(message);
            q.open();
            shown = q.fieldByName(QStringLiteral("mensagem")).asString();
        } catch (const std::exception&) {
            // Without the database the user still gets the raw text.
            shown = message;
        }
    }
    memoMensagem->setPlainText(shown);
    MemoDetalhes->setPlainText(sMensagemTecnica);
    // Compared without outer blanks, so a message the database returned unchanged offers no
    // details button.
    btnDetalhes->setVisible(sMensagemTecnica.trimmed() != shown.trimmed());
    // Collapses what the user may have left open for an earlier message. It comes before centring,
    // which depends on the height.
    mostraDetalhes(false);
    // On an available area of 1920 by 1040 at the origin, the centre (959, 519) less the dialog's
    // (239, 103) puts its corner at (720, 416).
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    mostraModal(this);
}

// Records the inconsistencies, shows the list if it has rows, then clears them. The clearing has
// its own try block, so it runs whether or not the earlier steps failed.
void TF_Erro::processaContabilizacao() {
    // A failure on the way is shown once the clearing has run.
    QString falha;
    try {
        executa(QStringLiteral("Erro_GravaInconsistencia.sql"));
        // Starts out empty, so a constructor that throws leaves nothing to release. deleteLater
        // postpones the destruction to the event loop, so events still under way for the window do
        // not meet a deleted object.
        std::unique_ptr<TF_ProcessarContabilizacaoInconsistencia, void (*)(QObject*)> lista(
            nullptr, [](QObject* o) { o->deleteLater(); });
        try {
            lista.reset(new TF_ProcessarContabilizacaoInconsistencia());
            // Closing first makes open run the query afresh, so the rows read include those the
            // script has just written, whatever state the constructor left.
            lista->DS_Inconsistencia->close();
            lista->DS_Inconsistencia->open();
            if (lista->DS_Inconsistencia->rowCount() > 0) mostraModal(lista.get());
        } catch (const std::exception& e) {
            falha = QString::fromUtf8(e.what());
        }
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    }
    try {
        executa(QStringLiteral("Erro_ZeraInconsistencia.sql"));
    } catch (const std::exception& e) {
        // The first failure wins, as a later one may be no more than its consequence.
        if (falha.isEmpty()) falha = QString::fromUtf8(e.what());
    }
    // Calls mostraMensagem directly instead of Translate, so a failure here cannot start this
    // routine again; one that itself mentions CTB_ONLINE is not shown.
    if (!falha.isEmpty() && !falha.contains(QLatin1String("CTB_ONLINE"))) mostraMensagem(falha);
}

void installErrorHandler() {
    // The constructor registers the new dialog in F_Erro, so the result need not be stored.
    if (!F_Erro) new TF_Erro();
    platform::setExceptionHandler([](QObject* sender, const QString& message) {
        // Checked again at each message, because the dialog may have been destroyed since the
        // handler was installed.
        if (!F_Erro) new TF_Erro();
        F_Erro->Translate(sender, message);
    });
}

}  // namespace fluxo::erro
