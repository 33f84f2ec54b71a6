#include "boundary/LibraryObjects.h"

#include <QCoreApplication>

#include "data/Erro.h"
#include "data/U_Datamodule_Library.h"
#include "platform/FormatSettings.h"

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
}

void createLibraryObjects() {
    auto& app = LibraryApplication::instance();
    // --- In this order: -----------------------------------------------------------------
    // 1-4. the global search windows F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
    //      F_PesquisaGlobal5Report (hidden; adopt them: app.adopt(window))
    // 5.   the error window
    if (!data::F_Erro) app.adopt(new data::TF_Erro());
    // 6.   the data module
    if (!data::DataModule_Library) data::DataModule_Library = new data::TDataModule_Library(&app);
    // -------------------------------------------------------------------------------------
    platform::setShortDateFormat(QStringLiteral("dd/mm/yyyy"));
    created = true;
}

bool libraryObjectsExist() {
    return created;
}

void freeLibraryObjects() {
    // In the order of creation: copy the reference, null it, then free the object.
    // (search windows 1-4 go here)
    if (auto* erro = data::F_Erro) {
        data::F_Erro = nullptr;
        delete erro;
    }
    if (auto* dm = data::DataModule_Library) {
        data::DataModule_Library = nullptr;
        delete dm;
    }
    created = false;
}

}  // namespace fluxo::boundary
