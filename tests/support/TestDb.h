#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fluxo::test {

// A private database for one test: created from the template database that scripts/test.sh
// prepared (schema and routines applied, no demo rows) and dropped again when the object dies.
// The template URI comes from FLUXO_TEST_DB; without it the test is skipped (see requireDb()).
class TestDb {
public:
    explicit TestDb(const QString& tag = QString());
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    const QString& uri() const { return uri_; }          // libpq key=value string
    QString uriAs(const QString& role) const;            // the same database, logged in as role
    const QString& name() const { return name_; }        // database name
    QSqlDatabase& db() { return db_; }                    // open QPSQL connection
    const QString& connectionName() const { return connection_; }

    // Runs SQL (several statements allowed) through psql-like simple query; throws on error.
    void exec(const QString& sql);
    // First column of the first row of a query, as text ("" for null).
    QString scalar(const QString& sql);
    // All rows of a query, each row's columns joined with '|'.
    QStringList rows(const QString& sql);

    static QString templateUri();  // FLUXO_TEST_DB
    static bool available();

private:
    QString name_, uri_, connection_;
    QSqlDatabase db_;
};

}  // namespace fluxo::test

// Skips the current test when no test database is configured.
#define FLUXO_REQUIRE_DB()                                                       \
    do {                                                                         \
        if (!::fluxo::test::TestDb::available())                                 \
            GTEST_SKIP() << "FLUXO_TEST_DB is not set (run scripts/test.sh)";    \
    } while (0)
