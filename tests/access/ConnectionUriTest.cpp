/*
 * Checks rewriting a connection URI for another database, the exceptions for unusable ones, and
 * which database a test connection reaches.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <stdexcept>

#include "access/ConnectionUri.h"
#include "support/TestDb.h"

using fluxo::access::openDatabaseFromUri;
using fluxo::access::uriWithDatabase;

TEST(ConnectionUri, RewritesTheDatabaseAndKeepsTheRest) {
    // The result has keyword form with quoted values: fluxo becomes dbname='other', bob stays as
    // user='bob'.
    const QString u = uriWithDatabase("postgresql://bob@/fluxo?host=/tmp/x&port=5433", "other");
    EXPECT_TRUE(u.contains("dbname='other'"));
    EXPECT_TRUE(u.contains("host='/tmp/x'"));
    EXPECT_TRUE(u.contains("user='bob'"));
    EXPECT_TRUE(u.contains("port='5433'"));
}

TEST(ConnectionUri, RefusesMalformedTextAndUnreachableServers) {
    EXPECT_THROW(openDatabaseFromUri("postgresql://[bad", "c1"), std::runtime_error);
    // This text parses; a host starting with a slash names a socket directory, so it is connecting
    // that fails.
    EXPECT_THROW(
        openDatabaseFromUri("host=/nonexistent/socketdir dbname=x connect_timeout=2", "c2"),
        std::runtime_error);
}

TEST(ConnectionUri, OpensTheTestDatabase) {
    FLUXO_REQUIRE_DB();
    fluxo::test::TestDb db;
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec("select current_database()"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), db.name());
}
