#include <cstdio>

#include "host/Commands.h"

namespace fluxo::host {

int runRelatorioCommand(const QString&, const QStringList&) {
    std::fputs("fluxo: the command 'relatorio' is not available yet\n", stderr);
    return 2;
}

}  // namespace fluxo::host
