// fluxo sql NAME: prints the composed text of a cash-flow statement, for psql, e.g.
//   fluxo sql Q_Relatorio | psql -v data_base="'2026-12-15'" -v data_inicial=... -f -
// The parameters stay :name, which psql fills from its variables.
#include <cstdio>
#include <stdexcept>

#include "cashflow/InstrucoesFluxo.h"
#include "host/Commands.h"

namespace fluxo::host {

int runSqlCommand(const QString&, const QStringList& args) {
    const QStringList names = cashflow::nomesInstrucoes();
    if (args.isEmpty() || args.first() == "--help" || !names.contains(args.first())) {
        std::fprintf(stderr,
                     "usage: fluxo sql NAME [--ordem 0|1|2]\n"
                     "  NAME: %s\n"
                     "  --ordem: ordering of Q_RelatorioAnalitico: 0 document (default),\n"
                     "           1 entity, 2 date and entity\n",
                     qPrintable(names.join(", ")));
        return args.isEmpty() || args.first() == "--help" ? 0 : 2;
    }
    int ordering = 0;
    for (int i = 1; i < args.size(); ++i) {
        bool ok = false;
        if (args[i] == "--ordem" && i + 1 < args.size()) ordering = args[++i].toInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "fluxo sql: unknown option %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    const QString text =
        args.first() == "Q_RelatorioAnalitico"
            ? cashflow::textoAnaliticoOrdenado(cashflow::ordenacaoDoIndice(ordering))
            : cashflow::textoInstrucao(args.first());
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputs(";\n", stdout);
    return 0;
}

}  // namespace fluxo::host
