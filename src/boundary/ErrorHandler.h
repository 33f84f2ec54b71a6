#pragma once

// How failures that escape a library window reach the user and the host.
//
// While the host has the library attached (from DBSync to LibExit) every such failure goes to
// the error window's Translate. Before DBSync and after LibExit the library's default handler
// takes them: shown in the error window all the same when the host has a GUI application
// object (after LibExit, when the library's error window is gone, in an error window of their
// own), and kept for the exports, which hand the first of them to the host as their failure.

#include <QObject>
#include <QString>

namespace fluxo::boundary {

// True when the calling code may use the library's windows: the host has a QApplication and
// this is its thread. Otherwise why sets the reason (for the host developer).
bool guiAvailable(QString* why = nullptr);

// Shows one failure as the error window does: the library's error window (F_Erro->Translate),
// or, when the library has none (after LibExit), an error window of its own for this failure.
void translateError(QObject* sender, const QString& message);

// Installs translateError as the handler of every exception that escapes a library window.
void installErrorHandler();
void removeErrorHandler();

// The default handler, used while translateError is not installed.
void installDefaultErrorHandler();
void removeDefaultErrorHandler();

// The first failure the default handler took since the last call ("" when none).
QString takeUnattachedError();

}  // namespace fluxo::boundary
