// What every command does with its command line: --help, and a refusal in one line.
#include <cstdio>

#include "host/Commands.h"

namespace fluxo::host {

int recusaOpcoes(const QString& prefixo, const QString& comando, const QString& mensagem) {
    std::fprintf(stderr, "%s: %s\nUse '%s --help' para ver as opções.\n", qPrintable(prefixo),
                 qPrintable(mensagem), qPrintable(comando));
    return 2;
}

bool pedeAjuda(const QStringList& args) {
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

}  // namespace fluxo::host
