#include "boundary/LibraryObjects.h"

#include <QCoreApplication>

#include "boundary/ErrorHandler.h"
#include "core/FormatSettings.h"
#include "data/U_Datamodule_Library.h"
#include "erro/Erro.h"
#include "search/TF_PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal5.h"
#include "search/TF_PesquisaGlobal5Report.h"

namespace fluxo::boundary {

LibraryApplication::LibraryApplication() {
    setObjectName(QStringLiteral("Application"));
}

LibraryApplication& LibraryApplication::instance() {
    static LibraryApplication* app = new LibraryApplication;  // freed at unload (Exports.cpp)
    return *app;
}

QWidget* LibraryApplication::mainWindow() {
    if (!mainWindow_) {
        mainWindow_ = new QWidget;
        mainWindow_->setObjectName(QStringLiteral("LibraryApplicationWindow"));
    }
    return mainWindow_;
}

void LibraryApplication::adopt(QWidget* window) {
    windows_.removeAll(nullptr);
    if (window) windows_ << window;
}

void LibraryApplication::freeWindows() {
    const auto windows = windows_;
    windows_.clear();
    for (const QPointer<QWidget>& w : windows) delete w.data();
    delete mainWindow_.data();
}

namespace {

bool created = false;

// Creates a long-lived window into its global reference unless it exists.
template <typename T>
void create(T*& reference, const char* componentName, LibraryApplication& app) {
    if (reference) return;
    reference = new T();
    reference->setObjectName(QString::fromLatin1(componentName));
    app.adopt(reference);
}

// Copies the reference, nulls it, then frees the object.
template <typename T>
void release(T*& reference) {
    T* object = reference;
    reference = nullptr;
    delete object;
}

}  // namespace

void createLibraryObjects() {
    auto& app = LibraryApplication::instance();
    // --- In this order: -----------------------------------------------------------------
    // 1-4. the global search windows (hidden)
    create(search::F_PesquisaGlobal, "F_PesquisaGlobal", app);
    create(search::F_PesquisaGlobal2, "F_PesquisaGlobal2", app);
    create(search::F_PesquisaGlobal5, "F_PesquisaGlobal5", app);
    create(search::F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report", app);
    // 5.   the error window
    if (!erro::F_Erro) app.adopt(new erro::TF_Erro());
    // 6.   the data module
    if (!data::DataModule_Library) data::DataModule_Library = new data::TDataModule_Library(&app);
    // -------------------------------------------------------------------------------------
    core::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    // from now until unloading, failures of the library's windows while it is not attached
    // to a host are shown all the same
    installDefaultErrorHandler();
    created = true;
}

bool libraryObjectsExist() {
    return created;
}

void freeLibraryObjects() {
    // In the order of creation: copy the reference, null it, then free the object.
    release(search::F_PesquisaGlobal);
    release(search::F_PesquisaGlobal2);
    release(search::F_PesquisaGlobal5);
    release(search::F_PesquisaGlobal5Report);
    release(erro::F_Erro);
    release(data::DataModule_Library);
    created = false;
}

}  // namespace fluxo::boundary
