/*
 * Builds the common frame of a single-record window: an exit button, a context menu with an Escape
 * shortcut, their translations, and key preview. Both the menu action and Escape go through the
 * button's click, which ends in close() by default. Keys arrive through an application-wide event
 * filter, pass through previaTecla, and reach the overridable FormKeyPress.
 */
#include "forms/Single_Form5.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "forms/RegraEnter.h"
#include "platform/AppException.h"

namespace fluxo::forms {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setResizable(true);
    // CustomizeWindowHint drops the default title-bar set, so only the listed parts are requested;
    // maximize is left out although the window stays resizable.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a tela"), QStringLiteral("sair.png"));
    bindClick(B_Sair, [this] { B_SairClick(B_Sair); });

    menuJanela = new QMenu(this);
    menuJanela->setObjectName(QStringLiteral("PopupMenu3"));
    actSair = new QAction(QStringLiteral("&Sair"), this);
    actSair->setObjectName(QStringLiteral("Sair1"));
    actSair->setShortcut(QKeySequence(Qt::Key_Escape));
    actSair->setShortcutContext(Qt::WindowShortcut);
    menuJanela->addAction(actSair);
    addAction(actSair);  // the shortcut works wherever the focus is inside the window
    connect(actSair, &QAction::triggered, this, [this] { Sair1Click(actSair); });
    // customContextMenuRequested is emitted only under this policy. Its position is relative to
    // the widget, hence mapToGlobal before the popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menuJanela->popup(mapToGlobal(pos)); });

    // Entries are keyed by object name, so they must match the names given above; the texts run
    // Portuguese, Spanish, English.
    traducao().add(QStringLiteral("B_Sair"), "text", {"&Sair", "&Salir", "E&xit"});
    traducao().add(QStringLiteral("B_Sair"), "hint",
                   {"Fechar a tela", "Cerrar la pantalla", "Close the screen"});
    traducao().add(QStringLiteral("B_Sair"), "toolTip",
                   {"Fechar a tela", "Cerrar la pantalla", "Close the screen"});
    traducao().add(QStringLiteral("Sair1"), "text", {"&Sair", "&Salir", "E&xit"});
    anexaTraducao();

    // Key preview.
    qApp->installEventFilter(this);

    // Virtual dispatch doesn't reach a descendant while this constructor runs, and the qualified
    // name makes that plain.
    TF_Single_Form5::FormCreate(this);
}

// User input is excluded, so clicks and keys stay queued instead of reaching a half-built window.
void TF_Single_Form5::FormCreate(QObject*) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Single_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Single_Form5::Sair1Click(QObject*) {
    performClick(B_Sair);
}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& key) {
    aplicaRegraEnter(key, [this] { focusNextChild(); });
}

// The filter sits on the application and sees events of other windows too; previaTecla lets those
// through by returning false. True stops the key before the focused control gets it.
bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    return previaTecla(this, watched, event, [this](QChar& key) { FormKeyPress(this, key); });
}

}  // namespace fluxo::forms
