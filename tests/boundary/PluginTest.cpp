// libfluxo.so loaded as the host loads it, into a program that holds its own copy of the layers
// (as the host program does): the two copies stay apart, and the Qt resources both register
// under the same paths serve both.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QWidget>

#include "boundary/Exports.h"
#include "data/U_Datamodule_Library.h"
#include "support/TestDb.h"

using namespace fluxo;

namespace {

struct Plugin {
    void* handle = dlopen(FLUXO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    template <typename F>
    F get(const char* name) {
        return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
    }
    DBSyncFn dbSync = get<DBSyncFn>("DBSync");
    ExFRFluxoCaixaFrigorificoFn report =
        get<ExFRFluxoCaixaFrigorificoFn>("Ex_F_RFluxoCaixaFrigorifico");
    LibExitFn libExit = get<LibExitFn>("LibExit");
    FluxoLastErrorFn lastError = get<FluxoLastErrorFn>("FluxoLastError");
    ~Plugin() {
        if (handle) dlclose(handle);
    }
};

QList<QWidget*> reportWindows() {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_RFluxoCaixaFrigorifico") found << w;
    return found;
}

QByteArray resource(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Plugin, LoadedBesideTheProgramsOwnCopyOfTheLayersItShowsItsWindowAndKeepsApart) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    const QByteArray ownStatement = resource(":/erro/Erro_MensagemErro.sql");
    ASSERT_FALSE(ownStatement.isEmpty());
    {
        Plugin plugin;
        ASSERT_TRUE(plugin.handle) << dlerror();
        ASSERT_TRUE(plugin.dbSync && plugin.report && plugin.libExit && plugin.lastError);

        ASSERT_EQ(plugin.dbSync(nullptr, &tdb.db(), nullptr), 0) << plugin.lastError();
        // the plug-in's data module is its own: this program's copy was never attached
        EXPECT_EQ(data::DataModule_Library, nullptr);
        ASSERT_EQ(plugin.report(nullptr, 0), 0) << plugin.lastError();
        const QList<QWidget*> windows = reportWindows();
        ASSERT_EQ(windows.size(), 1);
        EXPECT_TRUE(windows.first()->isVisible());
        EXPECT_EQ(resource(":/erro/Erro_MensagemErro.sql"), ownStatement);
        delete windows.first();
        EXPECT_EQ(plugin.libExit(), 0) << plugin.lastError();
    }
    // the plug-in's resources went with it; this program's, under the same paths, stay
    EXPECT_EQ(resource(":/erro/Erro_MensagemErro.sql"), ownStatement);
    EXPECT_FALSE(resource(":/cashflow/Q_Relatorio.sql").isEmpty());
}
