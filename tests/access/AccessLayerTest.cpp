/*
 * Checks the access layer from the text of a statement to the fields read back, first the parsing
 * of parameters, which needs no server, then queries against a test database. The server tests
 * share a pattern: ask for the database, put its connection under the alias that a Query built
 * without one uses, bind parameters by name, run, read fields. The Query objects and the host's
 * own QSqlQuery then work on one session, so settings and open transactions of one are seen by the
 * other, and several tests rest on that. The login test instead lets the Database open its own
 * connection, and the in-memory data set is tested alone.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QVariant>

#include "access/Database.h"
#include "access/MemDataSet.h"
#include "access/ParsedSql.h"
#include "access/Query.h"
#include "access/QueryModel.h"
#include "support/Dinheiro.h"
#include "support/TestDb.h"

using namespace fluxo::access;
using fluxo::test::dinheiro;
using fluxo::test::TestDb;

namespace {

struct ParseCase {
    const char* sql;
    const char* text;
    // One entry per distinct name, in order of first use and as first spelled; the position gives
    // the number. For ":a, :b ... :A" the list is {a, b}, and the last use is $1 again.
    QStringList names;
};

// A test database bound to the registry under "Data_Base", as the library uses it.
struct Bound {
    // Declared before db so that db is destroyed first, while the connection it is bound to still
    // exists.
    TestDb tdb;
    Database db{QStringLiteral("Data_Base")};
    Bound() { db.bindHandle(tdb.db()); }
};

// Runs a statement and returns the first field of the first row as text. bind is called after
// setSqlText because paramByName throws for a name the text does not hold. Errors pass through to
// the caller, which the failure tests rely on.
QString one(const QString& sql, std::function<void(Query&)> bind = {}) {
    Query q;
    q.setSqlText(sql);
    // Calling an empty std::function would throw std::bad_function_call.
    if (bind) bind(q);
    q.open();
    return q.field(0).asString();
}

}  // namespace

TEST(AccessLayerParsing, NamesBecomeNumberedOnlyOutsideLiteralsAndComments) {
    // In the E'' row the backslash escapes the quote, so the literal runs on past :x; block
    // comments nest, so :w is still inside one; the $ in a$b belongs to the identifier and opens
    // no dollar quote. "::" shrinks to one colon, hence a cast needs "::::", while ":=" stays as
    // written.
    const std::vector<ParseCase> cases = {
        {"select :a, :b from t where x = :A", "select $1, $2 from t where x = $1", {"a", "b"}},
        {"where c = ':x' and d = :y", "where c = ':x' and d = $1", {"y"}},
        {"where c = 'it''s :x' and d = :y", "where c = 'it''s :x' and d = $1", {"y"}},
        {"where c = E'a\\' :x' and d = :y", "where c = E'a\\' :x' and d = $1", {"y"}},
        {"select \"col:x\" from t where d = :y", "select \"col:x\" from t where d = $1", {"y"}},
        {"select 1 -- :x\n, :y", "select 1 -- :x\n, $1", {"y"}},
        {"select /* :x /* :z */ :w */ :y", "select /* :x /* :z */ :w */ $1", {"y"}},
        {"do $f$ begin :x; end $f$; select :y", "do $f$ begin :x; end $f$; select $1", {"y"}},
        {"select $$ :x $$, :y", "select $$ :x $$, $1", {"y"}},
        {"select a$b, :y", "select a$b, $1", {"y"}},
        {"select x::int, '::' , :Data_1", "select x:int, '::' , $1", {"Data_1"}},
        {"select x::::int", "select x::int", {}},
        {"a := :b", "a := $1", {"b"}},
        {"select ':x", "select ':x", {}},  // an unterminated literal swallows the rest
    };
    for (const auto& c : cases) {
        const ParsedSql p = parseSqlParams(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.text, QString::fromUtf8(c.text)) << c.sql;
        EXPECT_EQ(p.names, c.names) << c.sql;
    }
}

// Setting a new text rebuilds the parameter list and carries values over by name, ignoring case:
// "x" bound to :b is found under :B, :a is gone with its value, and :c starts unbound. No database
// is involved.
TEST(AccessLayerParsing, ParameterValuesSurviveATextChangeWhenTheirNameDoes) {
    Query q;
    q.setSqlText("select :a, :b");
    q.paramByName("A").setInteger(5);
    q.paramByName("b").setText("x");
    q.setSqlText("select :B, :c");
    ASSERT_EQ(q.params().size(), 2);
    EXPECT_EQ(q.paramByName("b").value().toString(), "x");
    EXPECT_FALSE(q.paramByName("c").isBound());
    EXPECT_FALSE(q.hasParam("a"));
    EXPECT_THROW(q.paramByName("a"), DatabaseError);
}

TEST(AccessLayer, TypedValuesRoundTripAndTextStaysData) {
    FLUXO_REQUIRE_DB();
    Bound b;
    b.tdb.exec("create table t (i integer, n numeric(14,2), d date, s text)");
    // Holds a quote, parameter look-alikes, comment openers, a statement separator and a dollar
    // quote. If the value were ever read as SQL, the text would come back changed or the table
    // would be gone at the final count.
    const QString nasty = QStringLiteral("O'Brien \"q\" :x ::y -- c /* d */ ; drop table t; $$");
    Query ins;
    ins.setSqlText("insert into t values (:i, :n, :d, :s)");
    ins.paramByName("i").setInteger(42);
    ins.paramByName("n").setDecimal(dinheiro("-1234.56"));
    ins.paramByName("d").setDate(QDate(2024, 2, 29));
    ins.paramByName("s").setText(nasty);
    ins.execSql();
    EXPECT_EQ(ins.rowsAffected(), 1);
    // The same Query runs again with each of its four values replaced. setNull and an invalid
    // QDate both arrive as NULL, and the float 0.1 takes the column's scale, reading back as 0.10.
    ins.paramByName("i").setNull();
    ins.paramByName("n").setFloat(0.1);
    ins.paramByName("d").setDate(QDate());
    ins.paramByName("s").setNull();
    ins.execSql();

    Query q;
    // Fixes the order the checks depend on: the row with 42 first, the row of nulls second.
    q.setSqlText("select i, n, d, s from t order by i nulls last");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName("I").asInteger(), 42);
    EXPECT_EQ(q.fieldByName("n").asString(), "-1234.56");
    EXPECT_EQ(q.fieldByName("n").asDecimal(), dinheiro("-1234.56"));
    EXPECT_EQ(q.fieldByName("d").asDate(), QDate(2024, 2, 29));
    EXPECT_EQ(q.fieldByName("s").asString(), nasty);
    // Field positions count from 0, so 1 is n and 2 is d.
    EXPECT_EQ(q.fieldType(1), FieldType::Numeric);
    EXPECT_EQ(q.fieldType(2), FieldType::Date);
    q.next();
    EXPECT_TRUE(q.fieldByName("i").isNull());
    EXPECT_EQ(q.fieldByName("n").asString(), "0.10");
    EXPECT_TRUE(q.fieldByName("d").isNull());
    // A null date reads as an invalid QDate instead of throwing.
    EXPECT_FALSE(q.fieldByName("d").asDate().isValid());
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.fieldByName("nope"), DatabaseError);
    EXPECT_EQ(b.tdb.scalar("select count(*) from t"), "2");
}

// Money goes to the server and comes back as decimal text, never through a double: amounts a
// double does not hold keep every digit, sums of them keep the cent.
TEST(AccessLayer, MoneyTravelsExactBothWays) {
    FLUXO_REQUIRE_DB();
    Bound b;
    struct Caso {
        const char* valor;
        const char* enviado;  // the parameter's text
        const char* grade;    // as a grid shows it
    } casos[] = {
        {"12345678901234567.89", "12345678901234567.89", "12.345.678.901.234.567,89"},
        {"99999999999999.99", "99999999999999.99", "99.999.999.999.999,99"},
        {"-0.01", "-0.01", "-0,01"},
        {"12.5", "12.50", "12,50"},
        {"0.125", "0.125", "0,125"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        Query q;
        // Both uses of :v are one parameter, bound once. The casts give the server its type, and
        // numeric without a scale keeps the digits as sent.
        q.setSqlText("select CAST(:v AS numeric) AS v, CAST(:v AS numeric) + 0.2 AS mais");
        q.paramByName("v").setDecimal(dinheiro(c.valor));
        // The text sent has at least two decimals and drops none: 12.5 goes as 12.50, 0.125 keeps
        // three.
        EXPECT_EQ(q.paramByName("v").wireText(), c.enviado);
        q.open();
        EXPECT_EQ(q.fieldByName("v").asString(), c.enviado);
        EXPECT_EQ(q.fieldByName("v").asDecimal(), dinheiro(c.valor));
        EXPECT_EQ(QueryModel::displayText(q.fieldByName("v")), c.grade);
        // The first amount has 19 significant digits, more than a double holds; plus 0.2 it must
        // give 12345678901234568.09 exactly.
        EXPECT_EQ(q.fieldByName("mais").asDecimal(), dinheiro(c.valor) + dinheiro("0.2"));
    }
    Query q;
    q.setSqlText(
        "select 0.1 + 0.2 AS soma, CAST(NULL AS numeric) AS nulo, "
        "CAST('NaN' AS numeric) AS nan, CAST(1e20 AS float8) AS f");
    q.open();
    EXPECT_EQ(q.fieldByName("soma").asDecimal(), dinheiro("0.3"));
    // A null amount reads as zero, so only isNull tells the two apart.
    EXPECT_TRUE(q.fieldByName("nulo").asDecimal().isZero());
    // not an amount: said, with the field's name, rather than read as some other number
    for (const char* campo : {"nan", "f"}) {
        try {
            q.fieldByName(campo).asDecimal();
            ADD_FAILURE() << campo << " read";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("campo '%1'").arg(campo)))
                << e.message().toStdString();
        }
    }
}

// A text value travels as a C string: a character 0 inside it would silently cut it there.
TEST(AccessLayer, ATextHoldingTheCharacterZeroIsRefusedNotCut) {
    FLUXO_REQUIRE_DB();
    Bound b;
    b.tdb.exec("create table t (s text)");
    Query ins;
    ins.setSqlText("insert into t values (:s)");
    // Bound first so that the check after the refusal can show which value the parameter holds.
    ins.paramByName("s").setText("antes");
    const QString comZero = QStringLiteral("ab") + QChar(0) + QStringLiteral("cd");
    try {
        ins.paramByName("s").setText(comZero);
        ins.execSql();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8("caractere nulo"))) << e.what();
        EXPECT_TRUE(e.message().contains("'s'")) << e.what();
    }
    // This places the refusal in setText: had the error come only from execSql, the new value
    // would already have replaced this one.
    EXPECT_EQ(ins.paramByName("s").value().toString(), "antes");  // the earlier value stays
    EXPECT_EQ(b.tdb.scalar("select count(*) from t"), "0");
}

TEST(AccessLayer, ParametersWorkWhereTheServerMustGuessTheirType) {
    FLUXO_REQUIRE_DB();
    Bound b;
    b.tdb.exec(
        "create table c (i integer, n numeric, d date);"
        "insert into c values (1, 1.5, '2024-01-10'), (2, 2.5, '2024-01-20')");
    // Despite its name it returns whatever single value the statement gives; the null tests and
    // the bare select item use it too.
    auto count = [](const QString& sql, const std::function<void(Query&)>& bind) {
        return one(sql, bind);
    };
    // one value per name, repeated in a null test and a comparison
    EXPECT_EQ(count("select count(*) from c where (:x is null or i = :X)",
                    [](Query& q) { q.paramByName("x").setNull(); }),
              "2");
    EXPECT_EQ(count("select count(*) from c where (:x is null or i = :x)",
                    [](Query& q) { q.paramByName("x").setInteger(2); }),
              "1");
    EXPECT_EQ(count("select count(*) from c where n > :v",
                    [](Query& q) { q.paramByName("v").setFloat(2); }),
              "1");
    // Numeric equality ignores trailing zeros, so "2.50" finds the row holding 2.5.
    EXPECT_EQ(count("select count(*) from c where n = :v",
                    [](Query& q) { q.paramByName("v").setNumeric("2.50"); }),
              "1");
    // A date plus an integer adds days, so the range runs from the 10th to the 20th, both ends
    // included, and takes in both rows.
    EXPECT_EQ(count("select count(*) from c where d between :a and :a + 10",
                    [](Query& q) { q.paramByName("a").setDate(QDate(2024, 1, 10)); }),
              "2");
    // the type is nowhere in the statement: a lone null test and a bare select item
    EXPECT_EQ(count("select :x is null", [](Query& q) { q.paramByName("x").setNull(); }), "t");
    EXPECT_EQ(count("select :x", [](Query& q) { q.paramByName("x").setText("a:b"); }), "a:b");

    // inside the host's transaction the guess costs nothing: the transaction stays usable
    QSqlQuery host(b.tdb.db());
    ASSERT_TRUE(host.exec("begin"));
    // If working out the type of :x raised a server error, this transaction would be aborted and
    // the count below would fail instead of giving 3. The 3 also shows that the Query sees the
    // host's uncommitted row.
    ASSERT_TRUE(host.exec("insert into c values (3, 0, null)"));
    EXPECT_EQ(count("select :x is null", [](Query& q) { q.paramByName("x").setInteger(1); }), "f");
    EXPECT_EQ(count("select count(*) from c", {}), "3");
    ASSERT_TRUE(host.exec("rollback"));
    EXPECT_EQ(count("select count(*) from c", {}), "2");
}

TEST(AccessLayer, ErrorsCarryTheServersTextAndNameTheMissingParameter) {
    FLUXO_REQUIRE_DB();
    Bound b;
    try {
        one("select 1 / 0");
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("division by zero")) << e.what();
        // 22012 is the SQLSTATE for division by zero.
        EXPECT_EQ(e.sqlState(), "22012");
    }
    try {
        one("select * from no_such_table where a = :a",
            [](Query& q) { q.paramByName("a").setInteger(1); });
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("no_such_table")) << e.what();
    }
    Query q;
    q.setSqlText("select :bound, :Forgotten");
    // Leaves :Forgotten unbound on purpose: open must refuse, name it as spelled in the text, and
    // leave the query inactive.
    q.paramByName("bound").setInteger(1);
    try {
        q.open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("Forgotten")) << e.what();
    }
    EXPECT_FALSE(q.isActive());
}

TEST(AccessLayer, BeforeOpenHooksBindAndLocateFindsByValue) {
    FLUXO_REQUIRE_DB();
    Bound b;
    Query q;
    q.setSqlText(
        "select * from (values (1, 12.50, 'Alfa', date '2024-03-01'),"
        " (2, 7.00, 'beta', null)) v(k, amount, name, day) where k <= :max");
    // The hook runs inside open, before the parameters are needed; without it :max would be
    // unbound and open would fail.
    q.addBeforeOpen([](Query& self) { self.paramByName("max").setInteger(2); });
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    // The comparison is by value, so the integer 7 finds 7.00. recNo counts from 0, and later
    // calls find row 0 from row 1, so the search is not limited to the rows after the current one.
    EXPECT_TRUE(q.locate("amount", 7));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_TRUE(q.locate("AMOUNT", 12.5));
    EXPECT_EQ(q.fieldByName("k").asInteger(), 1);
    // Text matches case-sensitively unless the third argument is true.
    EXPECT_FALSE(q.locate("name", "BETA"));
    EXPECT_TRUE(q.locate("name", "BETA", true));
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_TRUE(q.locate("day", QDate(2024, 3, 1)));
    EXPECT_EQ(q.recNo(), 0);
    // A null QVariant finds the row whose field is null.
    EXPECT_TRUE(q.locate("day", QVariant()));
    EXPECT_EQ(q.recNo(), 1);
}

TEST(AccessLayer, BindingSharesTheHostsSessionAndUnbindingLeavesItOpen) {
    FLUXO_REQUIRE_DB();
    TestDb tdb;
    {
        Database db(QStringLiteral("Data_Base"));
        EXPECT_EQ(Database::find("DATA_BASE"), &db);
        {
            Database hiding(QStringLiteral("data_base"));  // a later registration hides it
            EXPECT_EQ(Database::find("Data_Base"), &hiding);
        }
        EXPECT_EQ(Database::find("Data_Base"), &db);
        db.bindHandle(tdb.db());
        EXPECT_TRUE(db.isBound());
        QSqlQuery host(tdb.db());
        // The backend pid identifies the session, and false as the last argument makes the setting
        // outlive the statement's transaction, so a Query can read both back and prove it shares
        // the connection.
        ASSERT_TRUE(host.exec("select pg_backend_pid(), set_config('fluxo.probe', 'x', false)"));
        ASSERT_TRUE(host.next());
        EXPECT_EQ(one("select pg_backend_pid()"), host.value(0).toString());
        EXPECT_EQ(one("select current_setting('fluxo.probe')"), "x");
        db.unbind();
        EXPECT_FALSE(db.isBound());
        EXPECT_TRUE(tdb.db().isOpen());
        db.bindHandle(tdb.db());
    }  // the database object dies bound
    EXPECT_EQ(Database::find("data_base"), nullptr);
    EXPECT_TRUE(tdb.db().isOpen());
    EXPECT_EQ(tdb.scalar("select 1"), "1");
}

TEST(AccessLayer, RunSettingsHoldOnlyWhileTheStatementRuns) {
    FLUXO_REQUIRE_DB();
    Bound b;
    const QString session = one("select current_setting('work_mem')");
    // If the session already had 7MB, the checks below could not tell a restored value from a
    // leftover one.
    ASSERT_NE(session, "7MB");
    Query q;
    q.setRunSettings({{"work_mem", "7MB"}, {"jit", "off"}});

    // succeeded, failed (out of a transaction and inside one the failure aborts): the
    // session's own values are back each time
    q.setSqlText("select current_setting('work_mem') || ' ' || current_setting('jit')");
    q.open();
    EXPECT_EQ(q.field(0).asString(), "7MB off");
    EXPECT_EQ(one("select current_setting('work_mem')"), session);
    // "7MB" has three characters, so the divisor is 0 only while the run's setting is in force;
    // the failure itself shows that it was applied.
    q.setSqlText("select 1 / (length(current_setting('work_mem')) - 3)");
    EXPECT_THROW(q.open(), DatabaseError);
    EXPECT_EQ(one("select current_setting('work_mem')"), session);
    QSqlQuery host(b.tdb.db());
    // The error aborts the host's transaction, which then accepts no further query, so the value
    // can be read again only after the rollback.
    ASSERT_TRUE(host.exec("begin"));
    EXPECT_THROW(q.open(), DatabaseError);
    ASSERT_TRUE(host.exec("rollback"));
    EXPECT_EQ(one("select current_setting('work_mem')"), session);

    // a value the host set for its transaction only is still its own after the run, and ends
    // with the transaction
    q.setSqlText("select current_setting('work_mem')");
    ASSERT_TRUE(host.exec("begin"));
    // Three values are in play: the session's own, 5MB for this transaction and 7MB for the run.
    // Afterwards 5MB must be back, not the session's value.
    ASSERT_TRUE(host.exec("set local work_mem = '5MB'"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), "7MB");
    EXPECT_EQ(one("select current_setting('work_mem')"), "5MB");
    ASSERT_TRUE(host.exec("commit"));
    EXPECT_EQ(one("select current_setting('work_mem')"), session);

    // a setting the server refuses fails the run before its statement, naming the setting
    q.setRunSettings({{"work_mem", "7MB"}, {"no_such_setting", "1"}});
    q.setSqlText("select 1");
    try {
        q.open();
        ADD_FAILURE() << "an unknown setting was accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(QString(e.what()).contains("no_such_setting")) << e.what();
    }
    EXPECT_EQ(one("select current_setting('work_mem')"), session);
}

TEST(AccessLayer, StandAloneLoginUsesTheParameterListAndPreparesTheSession) {
    FLUXO_REQUIRE_DB();
    TestDb tdb;
    Database db(QStringLiteral("Data_Base"));
    const QSqlDatabase& h = tdb.db();
    // Only the login details are taken from the test connection; without bindHandle the Database
    // opens a session of its own at the first statement.
    db.setParams({"HOST=" + h.hostName(), "PORT=" + QString::number(h.port()),
                  "DATABASE NAME=" + h.databaseName(), "USER NAME=" + h.userName()});
    int calls = 0;
    db.afterConnect = [&calls](Database& self) {
        ++calls;
        // Built with the alias of the Database being prepared, so the statement runs on the new
        // login.
        Query q(self.alias());
        q.setSqlText("select set_config('fluxo.probe', 'after', false)");
        q.execSql();
    };
    EXPECT_EQ(one("select current_setting('fluxo.probe')"), "after");
    EXPECT_EQ(one("select current_database()"), tdb.name());
    // Two statements have run by now, but the hook belongs to the login and runs once for it.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(db.connected());
    EXPECT_FALSE(db.isBound());

    // a failing preparation leaves no half-prepared login behind
    db.disconnect();
    db.afterConnect = [](Database&) { throw DatabaseError("role refused"); };
    EXPECT_THROW(one("select 1"), DatabaseError);
    EXPECT_FALSE(db.connected());
}

TEST(AccessLayer, MemDataSetAppendsAndLocates) {
    MemDataSet m({"codigo", "nome"});
    m.append({1, "Alfa"});
    m.append({2, "Beta"});
    // append leaves the new row current, so the value read next is "Beta"; locate then moves to
    // the first row, and setValue writes there.
    EXPECT_EQ(m.recordCount(), 2);
    EXPECT_EQ(m.value("NOME").toString(), "Beta");
    EXPECT_TRUE(m.locate("codigo", 1));
    EXPECT_EQ(m.value("nome").toString(), "Alfa");
    m.setValue("nome", "Gama");
    EXPECT_EQ(m.value(0, "nome").toString(), "Gama");
    // The whole value must match: "Beta" is only the beginning of "Beta2".
    EXPECT_FALSE(m.locate("nome", "Beta2"));
    EXPECT_THROW(m.value("nada"), DatabaseError);
}
