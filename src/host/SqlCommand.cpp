// fluxo sql NAME: prints the composed text of a cash-flow statement, for psql, e.g.
//   fluxo sql Q_Relatorio | psql -v data_base="'2026-12-15'" -v data_inicial=... -f -
// The parameters stay :name, which psql fills from its variables.
#include <cstdio>
#include <stdexcept>

#include "cashflow/FluxoCaixaCriterios.h"
#include "cashflow/InstrucoesFluxo.h"
#include "cashflow/VinculoCriterios.h"
#include "host/Commands.h"
#include "platform/CommandLine.h"

namespace fluxo::host {

namespace {

int refuse(const QString& message) {
    return platform::CommandLine::refuse(QStringLiteral("fluxo sql"), QStringLiteral("fluxo sql"),
                                         message);
}

}  // namespace

int runSqlCommand(const QString&, const QStringList& args) {
    const QStringList names = cashflow::nomesInstrucoes();
    platform::CommandLine line(
        QStringLiteral("uso: fluxo sql NOME [--ordenacao documento|entidade|data]\n"
                       "  NOME: %1")
            .arg(names.join(QStringLiteral(", "))));
    line.option(QStringLiteral("ordenacao"), QStringLiteral("documento|entidade|data"),
                QStringLiteral("ordenação de Q_RelatorioAnalitico (documento)"));
    const QString refusal = line.read(args);
    if (line.help() || args.isEmpty()) {
        std::fputs(qPrintable(line.usage()), args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    if (!refusal.isEmpty()) return refuse(refusal);
    const QStringList arguments = line.arguments();
    if (arguments.isEmpty()) return refuse(QStringLiteral("Informe o nome da instrução."));
    if (!names.contains(arguments.first()))
        return refuse(QStringLiteral("Instrução desconhecida: %1").arg(arguments.first()));
    if (arguments.size() > 1)
        return refuse(QStringLiteral("Argumento a mais: %1").arg(arguments[1]));
    // every value given is checked, the last one counts, as in fluxo relatorio
    cashflow::Ordenacao ordering = cashflow::Ordenacao::Documento;
    try {
        for (const QString& value : line.values(QStringLiteral("ordenacao")))
            ordering = cashflow::ordenacaoDoNome(value);
    } catch (const cashflow::ErroCriterio& e) {
        return refuse(e.mensagem());
    }
    const QString& name = arguments.first();
    const QString text = name == QLatin1String("Q_RelatorioAnalitico")
                             ? cashflow::textoAnaliticoOrdenado(ordering)
                             : cashflow::textoInstrucao(name);
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputs(";\n", stdout);
    return 0;
}

}  // namespace fluxo::host
