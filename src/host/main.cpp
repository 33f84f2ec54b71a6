// fluxo: the host program of the cash-flow library.
//   fluxo [--db URI] db init | db demo [--scale N] [--seed S] [--replace] | db verificar
//   fluxo [--db URI] gui [--lang 1|2|3] [--empresa N]
//   fluxo [--db URI] relatorio [options]
//   fluxo sql NAME [--ordem N]
#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "host/Commands.h"

namespace {

void usage(std::FILE* to) {
    std::fputs(
        "usage: fluxo [--db URI] <command> [options]\n"
        "  db init                          create or update the suite's database objects\n"
        "  db demo [--scale N] [--seed S] [--replace]\n"
        "                                   load the demo meat-packing group\n"
        "  db verificar                     check the settled amounts and the documents' "
        "companies\n"
        "  gui [--lang 1|2|3] [--empresa N] open the cash-flow window\n"
        "  relatorio [options]              write the cash-flow report without a screen\n"
        "  sql NAME [--ordem N]             print a cash-flow statement's text (for psql)\n"
        "Each command takes --help. The database is a libpq connection URI: --db, else FLUXO_DB,\n"
        "else libpq's defaults.\n",
        to);
}

// Qt's notice that it made up a runtime folder because XDG_RUNTIME_DIR is unset (root without a
// login session, a cron job, a container) says nothing the user can act on: Qt goes on with
// /tmp/runtime-<user> all the same. Every other message goes to Qt's own handler.
QtMessageHandler qtHandler = nullptr;

void semRuidoDoQt(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg &&
        message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    qtHandler = qInstallMessageHandler(semRuidoDoQt);

    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    const QString fluxo = QStringLiteral("fluxo");
    QString uri = qEnvironmentVariable("FLUXO_DB");
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString opt = args.takeFirst();
        if (opt == "--db" && !args.isEmpty()) {
            uri = args.takeFirst();
        } else if (opt.startsWith("--db=")) {
            uri = opt.mid(5);
        } else if (opt == "--help") {
            usage(stdout);
            return 0;
        } else if (opt == "--db") {
            return fluxo::host::recusaOpcoes(fluxo, fluxo,
                                             QStringLiteral("A opção --db precisa de um valor."));
        } else {
            return fluxo::host::recusaOpcoes(fluxo, fluxo,
                                             QStringLiteral("Opção desconhecida: %1").arg(opt));
        }
    }
    if (args.isEmpty()) {
        usage(stderr);
        return 2;
    }
    const QString command = args.takeFirst();
    if (command == "-h") {
        usage(stdout);
        return 0;
    }
    if (command != "db" && command != "gui" && command != "relatorio" && command != "sql")
        return fluxo::host::recusaOpcoes(fluxo, fluxo,
                                         QStringLiteral("Comando desconhecido: %1").arg(command));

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
