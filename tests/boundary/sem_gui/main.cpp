// A host without a GUI application object: loads libfluxo.so and calls its exports, printing
// one line per call: the export's name, its result and FluxoLastError(). The first argument
// chooses the host: "nenhum" has no application object at all, "core" a QCoreApplication.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <cstdio>
#include <cstring>
#include <memory>

#include "boundary/Exports.h"

int main(int argc, char** argv) {
    std::unique_ptr<QCoreApplication> app;
    if (argc > 1 && std::strcmp(argv[1], "core") == 0)
        app = std::make_unique<QCoreApplication>(argc, argv);

    void* lib = dlopen(FLUXO_LIBRARY, RTLD_NOW);
    if (!lib) {
        std::printf("dlopen %s\n", dlerror());
        return 3;
    }
    auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
    auto report =
        reinterpret_cast<ExFRFluxoCaixaFrigorificoFn>(dlsym(lib, "Ex_F_RFluxoCaixaFrigorifico"));
    auto libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
    auto lastError = reinterpret_cast<FluxoLastErrorFn>(dlsym(lib, "FluxoLastError"));
    if (!dbSync || !report || !libExit || !lastError) return 4;

    auto print = [&](const char* name, int result) {
        std::printf("%s %d %s\n", name, result, lastError());
    };
    QSqlDatabase handle;
    print("DBSync", dbSync(nullptr, &handle, nullptr));
    print("Ex_F_RFluxoCaixaFrigorifico", report(nullptr, 1));
    print("Ex_F_RFluxoCaixaFrigorifico", report(nullptr, 0));
    print("LibExit", libExit());
    dlclose(lib);
    return 0;
}
