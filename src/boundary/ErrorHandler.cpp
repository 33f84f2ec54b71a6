#include "boundary/ErrorHandler.h"

#include <QApplication>
#include <QThread>
#include <utility>

#include "erro/Erro.h"
#include "platform/AppException.h"

namespace fluxo::boundary {

namespace {

QString& unattachedError() {
    static QString text;
    return text;
}

// Failures while the library is not attached: shown when there is a GUI to show them on, and
// kept for the export that is running (or the next one to start, which discards it).
void handleUnattached(QObject* sender, const QString& message) {
    if (unattachedError().isEmpty()) unattachedError() = message;
    if (guiAvailable()) translateError(sender, message);
}

}  // namespace

bool guiAvailable(QString* why) {
    QCoreApplication* app = QCoreApplication::instance();
    QString reason;
    if (!app)
        reason = QStringLiteral(
            "the host has no application object: the library's windows need a QApplication");
    else if (!qobject_cast<QApplication*>(app))
        reason = QStringLiteral(
            "the host's application object is not a QApplication: the library's windows need "
            "one");
    else if (QThread::currentThread() != app->thread())
        reason = QStringLiteral(
            "called outside the thread of the host's QApplication, where the library's windows "
            "live");
    if (why) *why = reason;
    return reason.isEmpty();
}

void translateError(QObject* sender, const QString& message) {
    if (erro::F_Erro) {
        erro::F_Erro->Translate(sender, message);
        return;
    }
    erro::TF_Erro janela;
    // a window for this one failure, never the library's error window
    if (erro::F_Erro == &janela) erro::F_Erro = nullptr;
    janela.Translate(sender, message);
}

void installErrorHandler() {
    platform::setExceptionHandler(&translateError);
}

void removeErrorHandler() {
    platform::setExceptionHandler(nullptr);
}

void installDefaultErrorHandler() {
    platform::setDefaultExceptionHandler(&handleUnattached);
}

void removeDefaultErrorHandler() {
    platform::setDefaultExceptionHandler(nullptr);
}

QString takeUnattachedError() {
    return std::exchange(unattachedError(), QString());
}

}  // namespace fluxo::boundary
