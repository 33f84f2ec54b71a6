#pragma once

#include <QObject>
#include <QString>

namespace fluxo::boundary {

// Shows one error that escaped an event handler of a library window: the error window's
// Translate, or, when the library has no error window (after LibExit), a message box with
// the raw text.
void translateError(QObject* sender, const QString& message);

// Installs translateError as the handler of every exception that escapes a library window.
void installErrorHandler();
void removeErrorHandler();

}  // namespace fluxo::boundary
