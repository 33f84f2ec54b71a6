#include "boundary/ErrorHandler.h"

#include <QMessageBox>

#include "platform/AppException.h"

namespace fluxo::boundary {

void translateError(QObject* sender, const QString& message) {
    // The error window takes over here once it exists: F_Erro->Translate(sender, message);
    QMessageBox::critical(nullptr, QStringLiteral("Erro"), message);
}

void installErrorHandler() {
    platform::setExceptionHandler(&translateError);
}

void removeErrorHandler() {
    platform::setExceptionHandler(nullptr);
}

}  // namespace fluxo::boundary
