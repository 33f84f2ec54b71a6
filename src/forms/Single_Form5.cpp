#include "forms/Single_Form5.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "platform/AppException.h"

namespace fluxo::forms {

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName(QStringLiteral("F_Single_Form5"));
    setResizable(true);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                           QStringLiteral("Fechar a tela"), QStringLiteral("sair.png"));
    bindClick(B_Sair, [this] { B_SairClick(B_Sair); });

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1);  // the shortcut works wherever the focus is inside the window
    connect(Sair1, &QAction::triggered, this, [this] { Sair1Click(Sair1); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu3->popup(mapToGlobal(pos)); });

    traducao().add(QStringLiteral("B_Sair"), "text", {"&Sair", "&Salir", "E&xit"});
    traducao().add(QStringLiteral("B_Sair"), "hint",
                   {"Fechar a tela", "Cerrar la pantalla", "Close the screen"});
    traducao().add(QStringLiteral("B_Sair"), "toolTip",
                   {"Fechar a tela", "Cerrar la pantalla", "Close the screen"});
    traducao().add(QStringLiteral("Sair1"), "text", {"&Sair", "&Salir", "E&xit"});
    anexaTraducao();

    // Key preview.
    qApp->installEventFilter(this);

    TF_Single_Form5::FormCreate(this);
}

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
    if (key != QChar(13)) return;
    QWidget* focused = QApplication::focusWidget();
    if (auto* grid = qobject_cast<QTableView*>(focused)) {
        QAbstractItemModel* m = grid->model();
        if (m && m->rowCount() > 0 && m->columnCount() > 0) {
            const QModelIndex cur = grid->currentIndex();
            const int row = cur.isValid() ? cur.row() : 0;
            const int col =
                cur.isValid() && cur.column() < m->columnCount() - 1 ? cur.column() + 1 : 0;
            grid->setCurrentIndex(m->index(row, col));
        }
        return;  // the grid gets the key as well
    }
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused)) return;
    key = QChar();
    focusNextChild();
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this) return false;
    // Only the first delivery (to the focused control, or to the window when nothing has the
    // focus), not the propagation of an ignored key to the parents.
    QWidget* focused = QApplication::focusWidget();
    if (focused ? w != focused : w != this) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    QChar key;
    if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        key = QChar(13);
    else if (!ke->text().isEmpty())
        key = ke->text().at(0);
    else
        return false;
    bool consumed = false;
    platform::guard(this, [&] {
        FormKeyPress(this, key);
        consumed = key.isNull();
    });
    return consumed;
}

}  // namespace fluxo::forms
