// What every command does with a command line it refuses: one line, and where to find help.
#include <cstdio>

#include "host/Commands.h"
#include "platform/FileName.h"

namespace fluxo::host {

int recusaOpcoes(const QString& prefixo, const QString& comando, const QString& mensagem) {
    std::fprintf(stderr, "%s: %s\nUse '%s --help' para ver as opções.\n", qPrintable(prefixo),
                 qPrintable(platform::readableFileName(mensagem)), qPrintable(comando));
    return 2;
}

}  // namespace fluxo::host
