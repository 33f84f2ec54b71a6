// fluxo db init | db demo | db verificar: the suite's database objects, the demo company and the
// check of the settled amounts kept with the titles.
#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <cstdio>
#include <stdexcept>
#include <vector>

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

// One statement with text parameters; returns the result (caller clears) or throws with the
// server's primary message on one line.
PGresult* execParams(PGconn* conn, const char* sql, const std::vector<QByteArray>& params = {}) {
    std::vector<const char*> values;
    for (const QByteArray& p : params) values.push_back(p.constData());
    PGresult* r = PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr,
                               values.empty() ? nullptr : values.data(), nullptr, nullptr, 0);
    const auto st = PQresultStatus(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
        const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
        QString msg = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).simplified();
        PQclear(r);
        throw std::runtime_error(msg.toStdString());
    }
    return r;
}

QString scalar(PGconn* conn, const char* sql) {
    PGresult* r = execParams(conn, sql);
    QString v = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
    PQclear(r);
    return v;
}

// fluxo db demo [--scale N] [--seed S] [--replace]: loads the demo group in one transaction.
int dbDemo(QSqlDatabase& db, QStringList args) {
    int scale = 1;
    int seed = 1;
    bool replace = false;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (opt == "--replace") {
            replace = true;
        } else if (opt == "--scale" && !args.isEmpty()) {
            const QString value = args.takeFirst();
            bool ok = false;
            scale = value.toInt(&ok);
            if (!ok || scale < 1 || scale > 1000) {
                std::fprintf(stderr,
                             "fluxo: --scale takes a whole number from 1 to 1000, not '%s'\n",
                             qPrintable(value));
                return 2;
            }
        } else if (opt == "--seed" && !args.isEmpty()) {
            const QString value = args.takeFirst();
            bool ok = false;
            seed = value.toInt(&ok);
            if (!ok) {
                std::fprintf(stderr, "fluxo: --seed takes a whole number, not '%s'\n",
                             qPrintable(value));
                return 2;
            }
        } else {
            std::fprintf(stderr, "fluxo: unknown option of db demo: %s\n", qPrintable(opt));
            return 2;
        }
    }

    PGconn* conn = handleOf(db);
    if (scalar(conn,
               "SELECT to_regclass('kelvo_fis.empresa') IS NOT NULL AND "
               "to_regprocedure('kelvo_demo.carregar(integer,integer,date)') IS NOT NULL") != "t") {
        std::fputs("fluxo: the database has no objects of the suite; run 'fluxo db init' first\n",
                   stderr);
        return 1;
    }
    PQclear(execParams(conn, "BEGIN"));
    try {
        PQclear(execParams(conn, "SET LOCAL client_min_messages = warning"));
        if (scalar(conn, "SELECT kelvo_demo.carregada()") == "t") {
            if (!replace) {
                PQclear(execParams(conn, "ROLLBACK"));
                std::fputs(
                    "fluxo: the demo data are already loaded (add --replace to load them again)\n",
                    stderr);
                return 1;
            }
            PQclear(execParams(conn, "SELECT kelvo_demo.remover()"));
        }
        PGresult* r = execParams(conn, "SELECT item, quantidade FROM kelvo_demo.carregar($1, $2)",
                                 {QByteArray::number(scale), QByteArray::number(seed)});
        const QString hoje =
            scalar(conn, "SELECT to_char(hoje, 'DD/MM/YYYY') FROM kelvo_demo.carga");
        PQclear(execParams(conn, "COMMIT"));
        // statistics for the new rows, so that the first report after a load is planned on
        // them rather than on the empty tables' (a run could take minutes instead of seconds);
        // the load itself is committed whatever happens here
        try {
            PQclear(execParams(conn, "SET client_min_messages = error"));
            PQclear(execParams(conn, "ANALYZE"));
        } catch (const std::exception& e) {
            std::fprintf(stderr,
                         "fluxo: the demo is loaded, but its statistics were not gathered (%s); "
                         "run ANALYZE before the first report\n",
                         e.what());
        }
        std::printf("fluxo: demo group loaded (scale %d, seed %d, dated around %s)\n", scale, seed,
                    qPrintable(hoje));
        for (int i = 0; i < PQntuples(r); ++i) {
            const QString item = QString::fromUtf8(PQgetvalue(r, i, 0)).leftJustified(62);
            std::printf("  %s %10s\n", qPrintable(item), PQgetvalue(r, i, 1));
        }
        PQclear(r);
    } catch (const std::exception& e) {
        PQclear(PQexec(conn, "ROLLBACK"));
        throw std::runtime_error(std::string("the demo could not be loaded: ") + e.what());
    }
    return 0;
}

int dbInit(QSqlDatabase& db) {
    const QStringList scripts =
        QDir(QStringLiteral(":/db")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    PGconn* conn = handleOf(db);
    runScript(conn, "set-up", "SET client_min_messages = warning");
    for (const QString& s : scripts) {
        QFile f(QStringLiteral(":/db/") + s);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + s.toStdString());
        runScript(conn, s, f.readAll());
    }
    std::printf("fluxo: database objects are in place (%lld scripts applied)\n",
                static_cast<long long>(scripts.size()));
    return 0;
}

// fluxo db verificar: recomputes the settled amount kept with every title from its settlements
// and lists the titles where they differ; status 1 when any does.
int dbVerificar(QSqlDatabase& db) {
    PGconn* conn = handleOf(db);
    if (scalar(conn, "SELECT to_regprocedure('kelvo_fin.verifica_valor_baixado()') IS NOT NULL") !=
        "t") {
        std::fputs("fluxo: the database has no objects of the suite; run 'fluxo db init' first\n",
                   stderr);
        return 1;
    }
    PGresult* r = execParams(
        conn, "SELECT tabela, titulo, mantido, calculado FROM kelvo_fin.verifica_valor_baixado()");
    const int n = PQntuples(r);
    for (int i = 0; i < n; ++i)
        std::printf("  %s %s: kept %s, settlements %s\n", PQgetvalue(r, i, 0), PQgetvalue(r, i, 1),
                    PQgetvalue(r, i, 2), PQgetvalue(r, i, 3));
    PQclear(r);
    if (n > 0) {
        std::fprintf(stderr,
                     "fluxo: the kept settled amount differs from the settlements on %d title(s) "
                     "('fluxo db init' recomputes it)\n",
                     n);
        return 1;
    }
    std::puts("fluxo: the settled amounts kept with the titles agree with their settlements");
    return 0;
}

}  // namespace

int runDbCommand(const QString& uri, const QStringList& args) {
    if (args.isEmpty()) {
        std::fputs(
            "usage: fluxo db init | db demo [--scale N] [--seed S] [--replace] | db verificar\n",
            stderr);
        return 2;
    }
    QSqlDatabase db = platform::openDatabaseFromUri(uri, QStringLiteral("fluxo_db_command"));
    if (args.first() != "verificar") {
        // init and demo write; verificar only reads and runs on a standby too
        QSqlQuery q(db);
        if (q.exec("select pg_is_in_recovery()") && q.next() && q.value(0).toBool()) {
            std::fprintf(
                stderr,
                "fluxo: db %s: the server is a read-only replica (hot standby); the db "
                "commands init and demo need the primary server (target_session_attrs=primary or "
                "read-write)\n",
                qPrintable(args.first()));
            return 1;
        }
    }
    if (args.first() == "init") return dbInit(db);
    if (args.first() == "demo") return dbDemo(db, args.mid(1));
    if (args.first() == "verificar" && args.size() == 1) return dbVerificar(db);
    std::fprintf(stderr, "fluxo: unknown db command %s\n", qPrintable(args.first()));
    return 2;
}

}  // namespace fluxo::host
