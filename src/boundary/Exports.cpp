#include "boundary/Exports.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <exception>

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

// Runs one export: every failure becomes a return code and a message for the host.
template <typename F>
int runExport(F&& body) {
    lastError().clear();
    try {
        body();
        return 0;
    } catch (const fluxo::platform::SilentAbort&) {
        return 0;
    } catch (const std::exception& e) {
        lastError() = QByteArray(e.what());
    } catch (...) {
        lastError() = QByteArray("unknown error");
    }
    if (lastError().isEmpty()) lastError() = "unknown error";
    return 1;
}

// Loading: the long-lived objects are created now when the program already has its
// application object, else by the first export.
__attribute__((constructor)) void libraryLoaded() {
    if (QCoreApplication::instance()) {
        try {
            fluxo::boundary::createLibraryObjects();
        } catch (...) {
        }
    }
}

// Unloading: whatever the library still owns goes while the application object lives (after
// it, freeing windows is no longer safe and the process is ending anyway).
__attribute__((destructor)) void libraryUnloaded() {
    if (!QCoreApplication::instance()) return;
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
        if (!handle) throw std::runtime_error("DBSync: no database handle");
        fluxo::boundary::attachToHost(*handle);
    });
}

int Ex_F_RFluxoCaixaFrigorifico(void*, unsigned char modal) {
    return runExport([modal] {
        if (!QCoreApplication::instance())
            throw std::runtime_error("the host has no application object");
        if (!fluxo::boundary::libraryObjectsExist()) fluxo::boundary::createLibraryObjects();
        fluxo::boundary::showReport(modal != 0);
    });
}

int LibExit(void) {
    return runExport([] {
        fluxo::boundary::freeLibraryObjects();
        // the error window is gone: escaped errors must not reach it any more
        fluxo::boundary::removeErrorHandler();
    });
}

const char* FluxoLastError(void) {
    return lastError().constData();
}
}
