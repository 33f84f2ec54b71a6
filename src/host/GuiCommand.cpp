#include <cstdio>

#include "host/Commands.h"

namespace fluxo::host {

int runGuiCommand(const QString&, const QStringList&) {
    std::fputs("fluxo: the command 'gui' is not available yet\n", stderr);
    return 2;
}

}  // namespace fluxo::host
