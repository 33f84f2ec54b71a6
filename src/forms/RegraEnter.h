#pragma once

// The Enter rule and the key preview shared by the base windows and the report-criteria base:
// Enter moves the focus to the next control, moves a grid's column one to the right (wrapping,
// the grid still gets the key) and is left alone in multi-line text boxes.

#include <QChar>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

namespace fluxo::forms {

// Applies the Enter rule to `key` (consumed by setting it null); focusNext moves the focus on.
void aplicaRegraEnter(QChar& key, const std::function<void()>& focusNext);

// Key preview of `window`: hands the typed character of the first delivery of a key press to
// formKeyPress (through the exception guard) and tells whether it was consumed.
bool previaTecla(QWidget* window, QObject* watched, QEvent* event,
                 const std::function<void(QChar&)>& formKeyPress);

}  // namespace fluxo::forms
