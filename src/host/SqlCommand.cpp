// fluxo sql NAME: prints the composed text of a cash-flow statement, for psql, e.g.
//   fluxo sql Q_Relatorio | psql -v data_base="'2026-12-15'" -v data_inicial=... -f -
// The parameters stay :name, which psql fills from its variables.
#include <cstdio>
#include <stdexcept>

#include "cashflow/InstrucoesFluxo.h"
#include "host/Commands.h"

namespace fluxo::host {

namespace {

int recusa(const QString& mensagem) {
    return recusaOpcoes(QStringLiteral("fluxo sql"), QStringLiteral("fluxo sql"), mensagem);
}

}  // namespace

int runSqlCommand(const QString&, const QStringList& args) {
    const QStringList names = cashflow::nomesInstrucoes();
    if (pedeAjuda(args) || args.isEmpty()) {
        std::fprintf(args.isEmpty() ? stderr : stdout,
                     "usage: fluxo sql NAME [--ordem 0|1|2]\n"
                     "  NAME: %s\n"
                     "  --ordem: ordering of Q_RelatorioAnalitico: 0 document (default),\n"
                     "           1 entity, 2 date and entity\n",
                     qPrintable(names.join(", ")));
        return args.isEmpty() ? 2 : 0;
    }
    if (!names.contains(args.first()))
        return recusa(QStringLiteral("Instrução desconhecida: %1").arg(args.first()));
    int ordering = 0;
    for (int i = 1; i < args.size(); ++i) {
        QString opt = args[i];
        QString value;
        if (opt.startsWith(QLatin1String("--ordem="))) {
            value = opt.mid(8);
            opt = QStringLiteral("--ordem");
        } else if (opt == QLatin1String("--ordem")) {
            if (i + 1 >= args.size())
                return recusa(QStringLiteral("A opção --ordem precisa de um valor."));
            value = args[++i];
        } else {
            return recusa(QStringLiteral("Opção desconhecida: %1").arg(opt));
        }
        bool ok = false;
        ordering = value.toInt(&ok);
        if (!ok || ordering < 0 || ordering > 2)
            return recusa(QStringLiteral("--ordem: use 0, 1 ou 2 (não \"%1\").").arg(value));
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
