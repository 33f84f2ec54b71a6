/*
 * Gives each test its own database by cloning the template, and runs SQL on it through libpq.
 * Creating and dropping go through a short connection to the "postgres" database, since a database
 * can't be dropped from a session inside it. The test's statements use the libpq connection
 * beneath the Qt one, so both share a session, with its transaction and settings.
 */
#include "support/TestDb.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDriver>
#include <QUuid>
#include <stdexcept>

#include "access/ConnectionUri.h"

namespace fluxo::test {

namespace {

// Tells apart the databases made by one process; the process id in the name tells apart processes
// running at the same time.
QAtomicInt counter;

// Runs one command on the maintenance database of the template's server.
void adminExec(const QString& sql) {
    const QString admin = access::uriWithDatabase(TestDb::templateUri(), "postgres");
    PGconn* c = PQconnectdb(admin.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        std::string m = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("test database server: " + m);
    }
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    std::string m = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error("test database server: " + m);
}

// The driver's handle is a QVariant holding a PGconn*, so data() points to that pointer. The
// driver keeps ownership: callers must not PQfinish it.
PGconn* pg(QSqlDatabase& db) {
    QVariant h = db.driver()->handle();
    return *static_cast<PGconn* const*>(h.data());
}

}  // namespace

QString TestDb::templateUri() {
    return qEnvironmentVariable("FLUXO_TEST_DB");
}
bool TestDb::available() {
    return !templateUri().isEmpty();
}

TestDb::TestDb(const QString& tag) {
    if (!available()) throw std::runtime_error("FLUXO_TEST_DB is not set");
    const QString tmpl = templateUri();
    auto info = access::uriWithDatabase(tmpl, "x");  // validates the URI
    Q_UNUSED(info);
    // The template's own name is read back from the URI through libpq.
    PGconn* probe = PQconnectdb(tmpl.toUtf8().constData());
    if (PQstatus(probe) != CONNECTION_OK) {
        std::string m = PQerrorMessage(probe);
        PQfinish(probe);
        throw std::runtime_error("test database: " + m);
    }
    const QString templateName = QString::fromUtf8(PQdb(probe));
    // Must be closed before the CREATE DATABASE below, which PostgreSQL refuses while other
    // sessions are connected to the template.
    PQfinish(probe);

    // The second database of process 4711 with tag "Caixa" is t_4711_1_caixa. Lower case matters:
    // the name goes unquoted into the SQL, where PostgreSQL folds it, but literally into the URI.
    name_ = QStringLiteral("t_%1_%2_%3")
                .arg(QCoreApplication::applicationPid())
                .arg(counter.fetchAndAddRelaxed(1))
                .arg(tag.isEmpty() ? QStringLiteral("x") : tag.toLower());
    adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name_, templateName));
    uri_ = access::uriWithDatabase(tmpl, name_);
    connection_ = QStringLiteral("test_%1").arg(name_);
    db_ = access::openDatabaseFromUri(uri_, connection_);
}

TestDb::~TestDb() {
    db_.close();
    // removeDatabase() expects no QSqlDatabase copy to be left, so the member is emptied first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
    // An exception leaving a destructor would end the program, so a failed drop is swallowed.
    // FORCE ends sessions the test still has open on the database.
    try {
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    } catch (...) {
    }
}

QString TestDb::uriAs(const QString& role) const {
    // the last value given for a key wins
    return uri_ + QStringLiteral(" user='%1'").arg(role);
}

void TestDb::exec(const QString& sql) {
    // Several statements in one string run as a single transaction unless the text has its own
    // BEGIN or COMMIT; the result is that of the last one run.
    PGresult* r = PQexec(pg(db_), sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    std::string m = PQresultErrorMessage(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error("SQL failed: " + m + "\n" + sql.left(400).toStdString());
}

// Goes through rows(), so a statement that returns no result set, such as a plain UPDATE, throws
// here; a query with no rows gives an empty string.
QString TestDb::scalar(const QString& sql) {
    const QStringList r = rows(sql);
    return r.isEmpty() ? QString() : r.first().section('|', 0, 0);
}

QStringList TestDb::rows(const QString& sql) {
    PGresult* r = PQexec(pg(db_), sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string m = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("SQL failed: " + m + "\n" + sql.left(400).toStdString());
    }
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i) {
        QStringList cols;
        // PQgetvalue gives "" for null, so a row (1, null) becomes "1|".
        for (int j = 0; j < PQnfields(r); ++j) cols << QString::fromUtf8(PQgetvalue(r, i, j));
        out << cols.join('|');
    }
    PQclear(r);
    return out;
}

}  // namespace fluxo::test
