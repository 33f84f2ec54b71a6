/*
 * Drives reports and the preview window with SQL statements on a real database. A closed Query is
 * wrapped in a QueryPipeline and handed to a Report, which opens it when its pages are first asked
 * for. The preview tests start the work by showing the window and then wait with qWaitFor, which
 * keeps the event loop turning while rows arrive. Each preview test swaps in an exception handler
 * that collects messages and takes it out again before checking that a cancel reported no error.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "access/Database.h"
#include "access/Query.h"
#include "forms/Preview.h"
#include "platform/AppException.h"
#include "report/QueryPipeline.h"
#include "report/Report.h"
#include "support/TestDb.h"

using namespace fluxo::access;
using namespace fluxo::core;
using namespace fluxo::report;

namespace {

// A report over a closed query: the report opens it, groups on a text column, sums numeric
// amounts exactly, and a footer's before-print sees the query on the group's last row.
TEST(QueryPipeline, ReportOpensAndWalksTheQuery) {
    FLUXO_REQUIRE_DB();
    fluxo::test::TestDb tdb;
    Database db(QStringLiteral("Data_Base"));
    db.bindHandle(tdb.db());

    Query q;
    // Ordering by g, d puts the NULL date last in group B, so B prints 0.01 (05/01) first and then
    // 99999999999.99 with no date. The exact sum there is 100000000000.00.
    q.setSqlText(
        "select g, CAST(v AS numeric(18,2)) as valor, d from (values "
        "('A', 0.10, DATE '2024-01-02'), ('A', 0.20, DATE '2024-01-03'), "
        "('B', 99999999999.99, NULL), ('B', 0.01, DATE '2024-01-05')) t(g, v, d) "
        "where v > :minimo order by g, d");
    // The parameter needs a value before the report opens the query. All four amounts must pass "v
    // > :minimo", as four detail dates are expected.
    q.paramByName("minimo").setDecimal(Decimal());
    QueryPipeline pipe(q, "ppQuery");
    int firsts = 0;
    // Runs once, with the query already standing on its first row, so fields can be read here
    // directly.
    pipe.addOnFirst([&](Pipeline& p) {
        ++firsts;
        EXPECT_EQ(q.fieldByName("g").asString(), "A");
        EXPECT_EQ(p.currentRow(), 0);
    });

    Report r;
    r.setPipeline(&pipe);
    Group* g = r.addGroup("grupo", "G");
    QStringList lastDates;
    g->footer()->setHeight(5);
    g->footer()->addSum("soma", mm(0, 0, 40, 5), "VALOR", Font(), Qt::AlignRight, "#,0.00;-#,0.00");
    // Reads the query itself rather than a report element. The query must still be on the last row
    // of the closing group: 03/01 for A, and an empty text for B's NULL date.
    g->footer()->setBeforePrint(
        [&](Band&) { lastDates << q.fieldByName("d").asDate().toString("dd/MM"); });
    r.detail()->setHeight(5);
    r.detail()->addField("data", mm(0, 0, 20, 5), "D", Font(), Qt::AlignLeft, "dd/mm/yyyy");
    r.detail()->addField("valor", mm(30, 0, 30, 5), "VALOR", Font(), Qt::AlignRight,
                         "#,0.00;-#,0.00");

    ASSERT_FALSE(q.isActive());
    // Asking for the page count is what generates the report and so opens the query.
    ASSERT_EQ(r.pageCount(), 1);
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(firsts, 1);
    const Page& p = r.pages()[0];
    QStringList sums, dates;
    for (const auto* it : p.findAll("soma")) sums << it->text;
    for (const auto* it : p.findAll("data")) dates << it->text;
    EXPECT_EQ(sums, QStringList({"0,30", "100.000.000.000,00"}));
    EXPECT_EQ(dates, QStringList({"02/01/2024", "03/01/2024", "05/01/2024", ""}));
    EXPECT_EQ(lastDates, QStringList({"03/01", ""}));
}

}  // namespace

// A report whose statement takes long, in the preview: the window answers while the statement
// runs, and Cancel stops the statement on the server, closes the preview and leaves the
// connection usable.
TEST(QueryPipeline, CancelInThePreviewStopsTheStatementOnTheServer) {
    FLUXO_REQUIRE_DB();
    fluxo::test::TestDb tdb;
    Database db(QStringLiteral("Data_Base"));
    db.bindHandle(tdb.db());
    Query q;
    // The sleep of 60 s outlasts the 30 s wait below, so a window that closes in time cannot owe
    // it to the statement ending by itself.
    q.setSqlText("select g as n from generate_series(1, 3) g, pg_sleep(60) s");
    QueryPipeline pipe(q, "ppQuery");
    Report r("longa");
    r.setPipeline(&pipe);
    r.detail()->addField("n", mm(0, 0, 20, 5), "N");
    QStringList errors;
    fluxo::platform::setExceptionHandler([&](QObject*, const QString& m) { errors << m; });
    bool visibleWhileRunning = false;
    {
        fluxo::forms::TF_Preview w;
        w.assignReport(&r);
        // Set up before show() because the statement may already be running by the time show()
        // returns. It fires only if events are handled during the statement.
        QTimer::singleShot(300, [&] {
            visibleWhileRunning = w.B_Cancelar->isVisible();
            w.B_Cancelar->click();
        });
        w.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 30000));
        EXPECT_TRUE(visibleWhileRunning);
        EXPECT_FALSE(r.isGenerated());
    }
    // The handler holds a reference to the local errors list, so it has to go before the list
    // does.
    fluxo::platform::setExceptionHandler(nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The count leaves out its own session, since this statement's text contains the searched
    // words too.
    Query left;
    left.setSqlText(
        "select count(*) from pg_stat_activity where query like '%pg_sleep(60)%'"
        " and pid <> pg_backend_pid()");
    left.open();
    EXPECT_EQ(left.field(0).asString(), "0");
}

// Cancel once pages are laid out keeps them in the open window, and the statements the window
// runs afterwards (an export, a drill-down) are not taken for cancelled ones.
TEST(QueryPipeline, CancelAfterThePagesBeganKeepsThemAndLaterStatementsRun) {
    FLUXO_REQUIRE_DB();
    fluxo::test::TestDb tdb;
    Database db(QStringLiteral("Data_Base"));
    db.bindHandle(tdb.db());
    Query q;
    // At 5 mm a row this makes thousands of pages, so the layout is still under way when the third
    // page is ready.
    q.setSqlText("select g as n from generate_series(1, 300000) g");
    QueryPipeline pipe(q, "ppQuery");
    Report r("longa");
    r.setPipeline(&pipe);
    r.detail()->setHeight(5);
    r.detail()->addField("n", mm(0, 0, 20, 5), "N");
    QStringList errors;
    fluxo::platform::setExceptionHandler([&](QObject*, const QString& m) { errors << m; });
    {
        fluxo::forms::TF_Preview w;
        w.assignReport(&r);
        w.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.pagesReady() >= 3; }, 60000));
        ASSERT_FALSE(r.isGenerated());
        w.B_Cancelar->click();
        // Lets anything the click left queued, a close included, happen before the window is
        // checked.
        QApplication::processEvents();
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(r.isIncomplete());
        // More pages may be laid out between the wait and the click, hence a lower bound.
        EXPECT_GE(r.pageCount(), 3);
        Query depois;
        depois.setSqlText("select 42");
        EXPECT_NO_THROW(depois.open());
        EXPECT_EQ(depois.field(0).asString(), "42");
    }
    fluxo::platform::setExceptionHandler(nullptr);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}
