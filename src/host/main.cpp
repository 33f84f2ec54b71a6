// fluxo: the host program of the cash-flow library.
//   fluxo [--db URI] db init | db demo [--scale N] [--seed S] [--replace]
//   fluxo [--db URI] gui [--lang 1|2|3] [--empresa N]
//   fluxo [--db URI] relatorio [options]
//   fluxo sql NAME [--ordem N]
#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <exception>

#include "host/Commands.h"

namespace {

void usage() {
    std::fputs(
        "usage: fluxo [--db URI] <command> [options]\n"
        "  db init                          create or update the suite's database objects\n"
        "  db demo [--scale N] [--seed S] [--replace]\n"
        "                                   load the demo meat-packing group\n"
        "  gui [--lang 1|2|3] [--empresa N] open the cash-flow window\n"
        "  relatorio [options]              write the cash-flow report without a screen\n"
        "  sql NAME [--ordem N]             print a cash-flow statement's text (for psql)\n"
        "The database is a libpq connection URI: --db, else FLUXO_DB, else libpq's defaults.\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    QString uri = qEnvironmentVariable("FLUXO_DB");
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString opt = args.takeFirst();
        if (opt == "--db" && !args.isEmpty()) {
            uri = args.takeFirst();
        } else if (opt.startsWith("--db=")) {
            uri = opt.mid(5);
        } else if (opt == "--help" || opt == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "fluxo: unknown option %s\n", qPrintable(opt));
            usage();
            return 2;
        }
    }
    if (args.isEmpty()) {
        usage();
        return 2;
    }
    const QString command = args.takeFirst();

    // Windows need a display; everything else runs on the offscreen platform.
    if (command != "gui" && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("fluxo");

    try {
        if (command == "db") return fluxo::host::runDbCommand(uri, args);
        if (command == "gui") return fluxo::host::runGuiCommand(uri, args);
        if (command == "relatorio") return fluxo::host::runRelatorioCommand(uri, args);
        if (command == "sql") return fluxo::host::runSqlCommand(uri, args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fluxo: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "fluxo: unknown command %s\n", qPrintable(command));
    usage();
    return 2;
}
