/*
 * Turns raw key-press events into single characters for a window's key handler, and gives Enter
 * its navigation meaning. previaTecla filters and translates the event, and the handler it calls
 * can pass the character to aplicaRegraEnter. A null QChar is the shared signal for "consumed": it
 * travels back by reference and becomes the event filter's result.
 */
#include "forms/RegraEnter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>

#include "platform/AppException.h"

namespace fluxo::forms {

void aplicaRegraEnter(QChar& key, const std::function<void()>& focusNext) {
    if (key != QChar(13)) return;
    QWidget* focused = QApplication::focusWidget();
    if (auto* grid = qobject_cast<QTableView*>(focused)) {
        QAbstractItemModel* m = grid->model();
        if (m && m->rowCount() > 0 && m->columnCount() > 0) {
            const QModelIndex cur = grid->currentIndex();
            const int row = cur.isValid() ? cur.row() : 0;
            // With four columns, column 2 moves to 3 and column 3 wraps to 0 on the same row; with
            // no current cell the move lands on row 0, column 0.
            const int col =
                cur.isValid() && cur.column() < m->columnCount() - 1 ? cur.column() + 1 : 0;
            grid->setCurrentIndex(m->index(row, col));
        }
        return;  // the grid gets the key as well
    }
    if (qobject_cast<QPlainTextEdit*>(focused) || qobject_cast<QTextEdit*>(focused)) return;
    key = QChar();
    focusNext();
}

bool previaTecla(QWidget* window, QObject* watched, QEvent* event,
                 const std::function<void(QChar&)>& formKeyPress) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != window) return false;
    // Only the first delivery (to the focused control, or to the window when nothing has the
    // focus), not the propagation of an ignored key to the parents.
    QWidget* focused = QApplication::focusWidget();
    // An ignored key is offered to each parent in turn, so without this test one Enter could move
    // the focus several times.
    if (focused ? w != focused : w != window) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    QChar key;
    if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
        !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        key = QChar(13);
    else if (!ke->text().isEmpty())
        key = ke->text().at(0);
    else
        return false;
    // Stays false if formKeyPress throws before the assignment.
    bool consumed = false;
    platform::guard(window, [&] {
        formKeyPress(key);
        consumed = key.isNull();
    });
    return consumed;
}

}  // namespace fluxo::forms
