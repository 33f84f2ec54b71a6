#include "boundary/Exports.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <exception>
#include <stdexcept>

#include "boundary/ErrorHandler.h"
#include "boundary/LibraryObjects.h"
#include "boundary/ReportEntry.h"
#include "boundary/SessionHandoff.h"
#include "platform/AppException.h"

namespace {

QByteArray& lastError() {
    static QByteArray text;
    return text;
}

// The calling host must have the GUI the library's windows need; otherwise an error, never
// the toolkit's abort.
void requireGui() {
    QString why;
    if (!fluxo::boundary::guiAvailable(&why)) throw std::runtime_error(why.toStdString());
}

// Runs one export: every failure becomes a return code and a message for the host. A failure
// that escaped a library window during the call while the library was not attached (before
// DBSync, after LibExit) is the call's failure too, also when it was shown.
template <typename F>
int runExport(F&& body) {
    lastError().clear();
    fluxo::boundary::takeUnattachedError();  // not this call's
    bool failed = false;
    try {
        body();
    } catch (const fluxo::platform::SilentAbort&) {
    } catch (const std::exception& e) {
        failed = true;
        lastError() = QByteArray(e.what());
    } catch (...) {
        failed = true;
    }
    const QString escaped = fluxo::boundary::takeUnattachedError();
    if (!failed && !escaped.isEmpty()) {
        failed = true;
        lastError() = escaped.toUtf8();
    }
    if (!failed) return 0;
    if (lastError().isEmpty()) lastError() = "unknown error";
    return 1;
}

// Loading: the long-lived objects are created now when the program already has its GUI
// application object (and loads the library on its thread), else by the first export.
__attribute__((constructor)) void libraryLoaded() {
    if (!fluxo::boundary::guiAvailable()) return;
    try {
        fluxo::boundary::createLibraryObjects();
    } catch (...) {
    }
}

// Unloading: whatever the library still owns goes while the application object lives (after
// it, freeing windows is no longer safe and the process is ending anyway).
__attribute__((destructor)) void libraryUnloaded() {
    fluxo::boundary::removeDefaultErrorHandler();
    if (!fluxo::boundary::guiAvailable()) return;
    try {
        fluxo::boundary::freeLibraryObjects();
        fluxo::boundary::LibraryApplication::instance().freeWindows();
        fluxo::boundary::removeErrorHandler();
    } catch (...) {
    }
}

}  // namespace

extern "C" {

int DBSync(void*, QSqlDatabase* handle, void*) {
    return runExport([handle] {
        requireGui();
        if (!handle) throw std::runtime_error("DBSync: no database handle");
        fluxo::boundary::attachToHost(*handle);
    });
}

int Ex_F_RFluxoCaixaFrigorifico(void*, unsigned char modal) {
    return runExport([modal] {
        requireGui();
        if (!fluxo::boundary::libraryObjectsExist()) fluxo::boundary::createLibraryObjects();
        fluxo::boundary::showReport(modal != 0);
    });
}

int FluxoSetReconnect(FluxoReconnectFn reconnect, void* context) {
    return runExport([reconnect, context] {
        if (!reconnect) {
            fluxo::boundary::setHostReconnect({});
            return;
        }
        fluxo::boundary::setHostReconnect([reconnect, context](QString* why) {
            const char* reason = nullptr;
            QSqlDatabase* handle = reconnect(context, &reason);
            if (!handle && reason) *why = QString::fromUtf8(reason);
            return handle;
        });
    });
}

int LibExit(void) {
    return runExport([] {
        // the long-lived windows can be freed only on the GUI thread while the host's
        // QApplication lives (without one the library never created them)
        if (fluxo::boundary::libraryObjectsExist()) requireGui();
        fluxo::boundary::setHostReconnect({});
        fluxo::boundary::freeLibraryObjects();
        // the error window is gone: escaped errors must not reach it any more
        fluxo::boundary::removeErrorHandler();
    });
}

const char* FluxoLastError(void) {
    return lastError().constData();
}
}
