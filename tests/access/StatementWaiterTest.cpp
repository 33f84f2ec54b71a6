// Statements that keep the event loop turning and that the user can cancel.
#include <gtest/gtest.h>

#include <QTimer>

#include "access/Database.h"
#include "access/Query.h"
#include "access/StatementWaiter.h"
#include "support/BaseLigada.h"
#include "support/TestDb.h"

using namespace fluxo::access;
using fluxo::test::Bound;
using fluxo::test::TestDb;

namespace {

QString sqlState(const std::function<void()>& run) {
    try {
        run();
    } catch (const DatabaseError& e) {
        return e.sqlState();
    }
    return QStringLiteral("none");
}

}  // namespace

// A long statement under a waiter: the event loop turns while it runs (a timer ticks), a
// cancel from the loop stops it on the server, and a statement after the cancel fails at once.
// The connection stays usable.
TEST(StatementWaiter, EventLoopTurnsAndCancelStopsTheStatementOnTheServer) {
    FLUXO_REQUIRE_DB();
    Bound b;
    int ticks = 0;
    QList<bool> running;
    {
        StatementWaiter waiter([&](bool on) { running << on; });
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (++ticks == 5) waiter.cancel();
        });
        timer.start(20);
        Query q;
        q.setSqlText(QStringLiteral("SELECT pg_sleep(60)"));
        EXPECT_TRUE(StatementWaiter::isCancellation(sqlState([&] { q.open(); })));
        EXPECT_GE(ticks, 5);
        EXPECT_EQ(running, QList<bool>({true, false}));
        EXPECT_TRUE(StatementWaiter::isCancellation(sqlState([&] { q.open(); })));
        EXPECT_EQ(running.size(), 2);  // the second never reached the server
    }
    Query after;
    after.setSqlText(QStringLiteral("SELECT 41 + 1"));
    after.open();
    EXPECT_EQ(after.field(0).asString(), QStringLiteral("42"));
}

// Under a waiter results and errors are those of a blocking run.
TEST(StatementWaiter, ResultsAndErrorsAsWithoutIt) {
    FLUXO_REQUIRE_DB();
    Bound b;
    StatementWaiter waiter;
    Query q;
    q.setSqlText(QStringLiteral("SELECT g FROM generate_series(1, 3) g WHERE g >= :de"));
    q.paramByName(QStringLiteral("de")).setInteger(2);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    Query bad;
    bad.setSqlText(QStringLiteral("SELECT 1 / 0"));
    EXPECT_EQ(sqlState([&] { bad.open(); }), QStringLiteral("22012"));
}
