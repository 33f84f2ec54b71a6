// fluxo db init | db demo: the suite's database objects and the demo company.
#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <cstdio>
#include <stdexcept>

#include "host/Commands.h"
#include "platform/ConnectionUri.h"

namespace fluxo::host {

namespace {

PGconn* handleOf(QSqlDatabase& db) {
    QVariant h = db.driver()->handle();
    return *static_cast<PGconn* const*>(h.data());
}

// Runs a whole script (several statements) in one round trip; throws with the server's text.
void runScript(PGconn* conn, const QString& name, const QByteArray& sql) {
    PGresult* r = PQexec(conn, sql.constData());
    const auto st = PQresultStatus(r);
    const QString msg = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY)
        throw std::runtime_error(QStringLiteral("%1: %2").arg(name, msg).toStdString());
}

int dbInit(QSqlDatabase& db) {
    const QStringList scripts =
        QDir(QStringLiteral(":/db")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    PGconn* conn = handleOf(db);
    runScript(conn, "set-up", "SET client_min_messages = warning");
    for (const QString& s : scripts) {
        QFile f(QStringLiteral(":/db/") + s);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + s.toStdString());
        runScript(conn, s, f.readAll());
    }
    std::printf("fluxo: database objects are in place (%lld scripts applied)\n",
                static_cast<long long>(scripts.size()));
    return 0;
}

}  // namespace

int runDbCommand(const QString& uri, const QStringList& args) {
    if (args.isEmpty()) {
        std::fputs("usage: fluxo db init | db demo [--scale N] [--seed S] [--replace]\n", stderr);
        return 2;
    }
    QSqlDatabase db = platform::openDatabaseFromUri(uri, QStringLiteral("fluxo_db_command"));
    if (args.first() == "init") return dbInit(db);
    std::fprintf(stderr, "fluxo: unknown db command %s\n", qPrintable(args.first()));
    return 2;
}

}  // namespace fluxo::host
