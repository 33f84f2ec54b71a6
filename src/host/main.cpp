// fluxo: the host program of the cash-flow library.
//   fluxo [--db URI] db init | db demo [--scale N] [--seed S] [--replace] | db verificar
//   fluxo [--db URI] gui [--lang 1|2|3] [--empresa N]
//   fluxo [--db URI] relatorio [options]
//   fluxo sql NAME [--ordenacao documento|entidade|data]
#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "host/Commands.h"
#include "platform/CommandLine.h"
#include "platform/FileName.h"

namespace {

namespace platform = fluxo::platform;

platform::CommandLine programCommandLine() {
    platform::CommandLine line(
        QStringLiteral(
            "uso: fluxo [--db URI] <comando> [opções]\n"
            "Comandos:\n"
            "  db init                          cria ou atualiza os objetos do banco da suíte\n"
            "  db demo [--scale N] [--seed S] [--replace]\n"
            "                                   carrega o grupo frigorífico de demonstração\n"
            "  db verificar                     confere os valores baixados e as empresas dos "
            "documentos\n"
            "  gui [--lang 1|2|3] [--empresa N] abre a janela do fluxo de caixa\n"
            "  relatorio [opções]               grava o relatório do fluxo de caixa sem tela\n"
            "  sql NOME [--ordenacao ORDEM]     mostra o texto de uma instrução (para o psql)"),
        platform::CommandLine::ArgumentsFromTheFirst);
    line.option(QStringLiteral("db"), QStringLiteral("URI"),
                QStringLiteral("o banco, como URI de conexão da libpq (senão FLUXO_DB,\n"
                               "senão os padrões da libpq)"));
    line.note(QStringLiteral("Cada comando aceita --help."));
    return line;
}

// Qt's notice that it made up a runtime folder because XDG_RUNTIME_DIR is unset (root without a
// login session, a cron job, a container) says nothing the user can act on: Qt goes on with
// /tmp/runtime-<user> all the same. Every other message goes to Qt's own handler.
QtMessageHandler qtHandler = nullptr;

void withoutQtNotice(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    qtHandler = qInstallMessageHandler(withoutQtNotice);

    // file names pass through as the bytes they are (platform/FileName.h)
    QStringList args;
    for (int i = 1; i < argc; ++i) args << platform::fileNameFromBytes(QByteArray(argv[i]));

    const QString fluxo = QStringLiteral("fluxo");
    platform::CommandLine line = programCommandLine();
    const QString refusal = line.read(args);
    if (line.help()) {
        std::fputs(qPrintable(line.usage()), stdout);
        return 0;
    }
    if (!refusal.isEmpty()) return fluxo::platform::CommandLine::refuse(fluxo, fluxo, refusal);
    const QString uri = line.has(QStringLiteral("db")) ? line.value(QStringLiteral("db"))
                                                       : qEnvironmentVariable("FLUXO_DB");
    args = line.arguments();
    if (args.isEmpty()) {
        std::fputs(qPrintable(line.usage()), stderr);
        return 2;
    }
    const QString command = args.takeFirst();
    if (command != "db" && command != "gui" && command != "relatorio" && command != "sql")
        return fluxo::platform::CommandLine::refuse(
            fluxo, fluxo, QStringLiteral("Comando desconhecido: %1").arg(command));

    if (command == "gui")
        if (const int status = fluxo::host::checkGuiCommandLine(args); status >= 0) return status;
    // Windows need a display; everything else runs on the offscreen platform.
    if (command != "gui" && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("fluxo");

    try {
        if (command == "db") return fluxo::host::runDbCommand(uri, args);
        if (command == "gui") return fluxo::host::runGuiCommand(uri, args);
        if (command == "relatorio") return fluxo::host::runRelatorioCommand(uri, args);
        return fluxo::host::runSqlCommand(uri, args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fluxo: %s\n", e.what());
        return 1;
    }
}
