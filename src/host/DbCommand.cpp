// fluxo db init | db demo | db verificar: the suite's database objects, the demo company and the
// check of the settled amounts kept with the titles.
#include <libpq-fe.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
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

// A script that failed, with the server's error code.
struct ScriptError : std::runtime_error {
    ScriptError(const QString& message, QByteArray state)
        : std::runtime_error(message.toStdString()), sqlState(std::move(state)) {}
    QByteArray sqlState;
};

// Runs a whole script (several statements) in one round trip; throws with the server's text.
void runScript(PGconn* conn, const QString& name, const QByteArray& sql) {
    PGresult* r = PQexec(conn, sql.constData());
    const auto st = PQresultStatus(r);
    const QString msg = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const QByteArray sqlState(state ? state : "");
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY)
        throw ScriptError(QStringLiteral("%1: %2").arg(name, msg), sqlState);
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

// The scripts run in one transaction. It first takes the suite's maintenance lock (advisory lock
// 8142) in its exclusive form: the library's statements hold its shared form while they run, so
// this waits for the reports running and the later ones wait for it, without either holding a
// table the other needs. Then it takes every table and view of the suite, each waited for half
// a second at most (other programs' statements hold them briefly): less than the server waits
// before it looks for a deadlock (one second by default), so a statement that waits for one of
// them while holding another is never the one a deadlock is broken on. When a lock is not had in
// time the transaction is rolled back and tried again, for two minutes at most.
// A view is locked with the tables it reads; one that reads a catalog the owner may not lock (a
// view of an older version) is left to the script that replaces it.
const char* const kLockEverything = R"(
DO $$
DECLARE
    relacoes text;
    visao text;
BEGIN
    SELECT string_agg(format('%I.%I', n.nspname, c.relname), ', ' ORDER BY c.oid) INTO relacoes
      FROM pg_catalog.pg_class c
      JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE c.relkind IN ('r', 'p') AND n.nspname LIKE 'kelvo%';
    IF relacoes IS NOT NULL THEN
        EXECUTE 'LOCK TABLE ' || relacoes || ' IN ACCESS EXCLUSIVE MODE';
    END IF;
    FOR visao IN SELECT format('%I.%I', n.nspname, c.relname)
                   FROM pg_catalog.pg_class c
                   JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
                  WHERE c.relkind = 'v' AND n.nspname LIKE 'kelvo%' ORDER BY c.oid LOOP
        BEGIN
            EXECUTE 'LOCK TABLE ' || visao || ' IN ACCESS EXCLUSIVE MODE';
        EXCEPTION WHEN insufficient_privilege THEN
            NULL;
        END;
    END LOOP;
END
$$)";

int dbInit(QSqlDatabase& db) {
    const QStringList scripts =
        QDir(QStringLiteral(":/db")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    QList<QByteArray> texts;
    for (const QString& s : scripts) {
        QFile f(QStringLiteral(":/db/") + s);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + s.toStdString());
        texts << f.readAll();
    }
    PGconn* conn = handleOf(db);
    QElapsedTimer elapsed;
    elapsed.start();
    for (int attempt = 1;; ++attempt) {
        try {
            runScript(conn, "set-up",
                      "BEGIN; SET LOCAL client_min_messages = warning;"
                      " SET LOCAL lock_timeout = '120s'; SELECT pg_advisory_xact_lock(8142);"
                      " SET LOCAL lock_timeout = '500ms'");
            runScript(conn, "locks", kLockEverything);
            for (qsizetype i = 0; i < scripts.size(); ++i) runScript(conn, scripts[i], texts[i]);
            runScript(conn, "commit", "COMMIT");
            break;
        } catch (const ScriptError& e) {
            PQclear(PQexec(conn, "ROLLBACK"));
            // lock_not_available, deadlock_detected: the reports hold what this needs
            const bool locks = e.sqlState == "55P03" || e.sqlState == "40P01";
            if (!locks || elapsed.elapsed() > 120000)
                throw std::runtime_error(
                    locks ? std::string("the suite's tables stayed in use by other sessions for "
                                        "two minutes; try again when fewer reports run (") +
                                e.what() + ")"
                          : e.what());
            if (attempt == 1)
                std::fputs("fluxo: waiting for the reports running to release the tables\n",
                           stderr);
            QThread::msleep(200 + 100 * std::min(attempt, 10));
        }
    }
    std::printf("fluxo: database objects are in place (%lld scripts applied)\n",
                static_cast<long long>(scripts.size()));
    return 0;
}

// fluxo db verificar: recomputes the settled amount kept with every title from its settlements
// and lists the titles where they differ, then lists the rows of a document's tables whose
// company is not their document's; status 1 when anything is listed. A user who does not read
// every company sees his granted companies only.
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
    int empresas = 0;
    if (scalar(conn, "SELECT to_regprocedure('kelvo.verifica_empresa_documento()') IS NOT NULL") ==
        "t") {
        r = execParams(conn,
                       "SELECT tabela, documento, empresa, empresa_documento"
                       " FROM kelvo.verifica_empresa_documento()");
        empresas = PQntuples(r);
        for (int i = 0; i < empresas; ++i)
            std::printf("  %s %s: company %s, its document's %s\n", PQgetvalue(r, i, 0),
                        PQgetvalue(r, i, 1), PQgetvalue(r, i, 2), PQgetvalue(r, i, 3));
        PQclear(r);
    }
    if (n > 0)
        std::fprintf(stderr,
                     "fluxo: the kept settled amount differs from the settlements on %d title(s) "
                     "('fluxo db init' recomputes it)\n",
                     n);
    if (empresas > 0)
        std::fprintf(stderr,
                     "fluxo: %d row(s) of a document's tables carry another company than their "
                     "document ('fluxo db init' puts the document's back)\n",
                     empresas);
    if (n > 0 || empresas > 0) return 1;
    std::puts("fluxo: the settled amounts kept with the titles agree with their settlements");
    std::puts("fluxo: every row of a document's tables carries its document's company");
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
