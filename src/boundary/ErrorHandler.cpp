#include "boundary/ErrorHandler.h"

#include <QMessageBox>

#include "data/Erro.h"
#include "platform/AppException.h"

namespace fluxo::boundary {

void translateError(QObject* sender, const QString& message) {
    if (data::F_Erro) {
        data::F_Erro->Translate(sender, message);
        return;
    }
    QMessageBox::critical(nullptr, QStringLiteral("Erro"), message);
}

void installErrorHandler() {
    platform::setExceptionHandler(&translateError);
}

void removeErrorHandler() {
    platform::setExceptionHandler(nullptr);
}

}  // namespace fluxo::boundary
