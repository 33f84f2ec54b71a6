#include <gtest/gtest.h>

#include <QSqlQuery>

#include "access/Database.h"
#include "access/Query.h"
#include "data/Rotinas.h"
#include "support/TestDb.h"

using namespace fluxo;
using namespace fluxo::data;
using access::Database;
using access::DatabaseError;
using access::Query;

namespace {

struct Bound {
    test::TestDb tdb;
    Database db{QStringLiteral("Data_Base")};
    Bound() { db.bindHandle(tdb.db()); }
};

}  // namespace

TEST(Rotinas, BuscaNomeEmpresa) {
    // no database registered at all: a statement would fail
    EXPECT_EQ(BuscaNomeEmpresa(0), "<Todas>");
    EXPECT_EQ(BuscaNomeEmpresa(-5), "<Todas>");
    FLUXO_REQUIRE_DB();
    Bound b;
    b.tdb.exec(
        "insert into kelvo_fis.empresa (codigo_empresa, razao_social) values "
        "(3, 'Frigorífico São João ltda')");
    EXPECT_EQ(BuscaNomeEmpresa(3), "FRIGORíFICO SãO JOãO LTDA");
    EXPECT_EQ(BuscaNomeEmpresa(4), "");
    EXPECT_EQ(BuscaNomeEmpresa(3.5), "");
}

TEST(Rotinas, EmpresaCorrenteAndDataHoraServidorReadTheSession) {
    FLUXO_REQUIRE_DB();
    Bound b;
    EXPECT_EQ(EmpresaCorrente(), QVariant(0));  // none chosen yet
    b.tdb.exec(
        "insert into kelvo_fis.empresa (codigo_empresa, razao_social) values (7, 'X');"
        "select pkg_kelvo.set_empresa(7)");
    const QVariant e = EmpresaCorrente();
    EXPECT_EQ(e.metaType().id(), QMetaType::Int);
    EXPECT_EQ(e.toInt(), 7);

    // inside a long transaction the clock still moves: the server's clock, not the
    // transaction's start
    QSqlQuery host(b.tdb.db());
    ASSERT_TRUE(host.exec("begin"));
    ASSERT_TRUE(host.exec("select pg_sleep(1.1)"));
    const QString before =
        b.tdb.scalar("select to_char(now() + interval '1 second', 'YYYY-MM-DD\"T\"HH24:MI:SS')");
    const QDateTime server = DataHoraServidor();
    const QString after =
        b.tdb.scalar("select to_char(clock_timestamp(), 'YYYY-MM-DD\"T\"HH24:MI:SS')");
    ASSERT_TRUE(host.exec("rollback"));
    EXPECT_GE(server.toString("yyyy-MM-ddTHH:mm:ss"), before);
    EXPECT_LE(server.toString("yyyy-MM-ddTHH:mm:ss"), after);
}

// The server's clock is also an instant: its wall time in the session's zone and that zone's
// offset, whatever the zone (half-hour and far-east ones too).
TEST(Rotinas, DataHoraServidorCarriesTheSessionsOffsetFromUtc) {
    FLUXO_REQUIRE_DB();
    Bound b;
    struct Case {
        const char* zone;
        int offset;  // seconds east of UTC (zones without daylight saving)
    };
    for (const Case& c :
         {Case{"UTC", 0}, Case{"America/Manaus", -4 * 3600},
          Case{"Asia/Kathmandu", 5 * 3600 + 45 * 60}, Case{"Pacific/Kiritimati", 14 * 3600}}) {
        b.tdb.exec(QStringLiteral("set time zone '%1'").arg(c.zone));
        const qint64 before =
            b.tdb.scalar("select floor(extract(epoch from clock_timestamp()))").toLongLong();
        const QDateTime server = DataHoraServidor();
        const QStringList after = b.tdb.rows(
            "select ceil(extract(epoch from clock_timestamp())), "
            "to_char(clock_timestamp(), 'YYYY-MM-DD')");
        ASSERT_EQ(after.size(), 1);
        EXPECT_EQ(server.offsetFromUtc(), c.offset) << c.zone;
        EXPECT_GE(server.toSecsSinceEpoch(), before) << c.zone;
        EXPECT_LE(server.toSecsSinceEpoch(), after[0].section('|', 0, 0).toLongLong()) << c.zone;
        // the date is the server's own (the inconsistency list's period shows it)
        EXPECT_EQ(server.date().toString("yyyy-MM-dd"), after[0].section('|', 1, 1)) << c.zone;
    }
}

TEST(Rotinas, ClausulaInFillsTheColumnOfTheValuesTypeAndRefusesTheRest) {
    FLUXO_REQUIRE_DB();
    Bound b;
    // the host's connection reads dates month first; the list must not care
    QSqlQuery host(b.tdb.db());
    ASSERT_TRUE(host.exec("set datestyle to 'ISO, MDY'"));
    ApagaClausulaIn(2);
    struct Case {
        QVariant value;
        const char* row;  // numero|data|caracter
    };
    const std::vector<Case> cases = {
        {QVariant(int(42)), "42||"},
        {QVariant::fromValue<short>(-3), "-3||"},
        {QVariant::fromValue<uchar>(200), "200||"},
        {QVariant(1.5), "1.5||"},
        {QVariant(0.1f), "0.1||"},
        {QVariant(QDate(2024, 3, 5)), "|2024-03-05|"},
        {QVariant(QDateTime(QDate(2024, 12, 31), QTime(10, 30))), "|2024-12-31|"},
        {QVariant(QString("O'Brien :x -- ;")), "||O'Brien :x -- ;"},
    };
    for (const Case& c : cases) {
        ApagaClausulaIn(2);
        InsereClausulaIn(2, c.value);
        EXPECT_EQ(
            b.tdb.rows("select numero, data, caracter from kelvo.clausula_in where chave = 2"),
            QStringList{c.row})
            << c.value.typeName();
    }
    const std::vector<QVariant> refused = {QVariant(),
                                           QVariant(true),
                                           QVariant::fromValue<qlonglong>(1),
                                           QVariant(uint(1)),
                                           QVariant::fromValue<signed char>(1),
                                           QVariant(QByteArray("x")),
                                           QVariant(QStringList{"a"}),
                                           QVariant::fromValue(nullptr)};
    for (const QVariant& v : refused) {
        try {
            InsereClausulaIn(5, v);
            ADD_FAILURE() << "accepted " << v.typeName();
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Tipo de dado inválido!"));
        }
    }
    EXPECT_EQ(b.tdb.scalar("select count(*) from kelvo.clausula_in where chave = 5"), "0");

    InsereClausulaIn(5, 9);
    ApagaClausulaIn(2);  // only its own key goes
    EXPECT_EQ(b.tdb.scalar("select string_agg(chave::text, ',') from kelvo.clausula_in"), "5");
}

TEST(Rotinas, SubstituiTudo) {
    struct Case {
        const char *text, *sought, *replacement, *expected;
    };
    for (const Case& c : std::vector<Case>{{"aaa", "aa", "b", "ba"},
                                           {"abc", "", "x", "abc"},
                                           {"aAa", "a", "b", "bAb"},
                                           {"a:b", ":", "::", "a::b"},
                                           {"xax", "a", "aa", "xaax"}}) {
        EXPECT_EQ(SubstituiTudo(c.text, c.sought, c.replacement), c.expected) << c.text;
    }
}

TEST(Rotinas, AlternaBlocosSQLSwitchesEveryBlockAndRoundTrips) {
    const QStringList original = {
        "select a from t",
        "where 1 = 1 /*F1(I)*/ and b = :p and c = 'x::y' /*F1(F)*/",
        "/*F2(I)*/ and d = :q /*F2(F)*/",
        "order by /*F1(I)*/ a /*F1(F)*/",
    };
    Query q;
    q.setSql(original);
    q.paramByName("p").setInteger(5);
    q.paramByName("q").setInteger(6);

    AlternaBlocosSQL(q, {"F1"}, false);
    EXPECT_EQ(q.sql(), (QStringList{
                           "select a from t",
                           "where 1 = 1 /*F1(R) and b = ::p and c = 'x::::y' F1(R)*/",
                           "/*F2(I)*/ and d = :q /*F2(F)*/",
                           "order by /*F1(R) a F1(R)*/",
                       }));
    EXPECT_FALSE(q.hasParam("p"));
    AlternaBlocosSQL(q, {"F1"}, false);  // already off: nothing changes
    AlternaBlocosSQL(q, {"F2", "F1"}, true);
    EXPECT_EQ(q.sql(), original);
    // a name that left the list with its block comes back without a value; one that stayed
    // keeps it
    EXPECT_FALSE(q.paramByName("p").isBound());
    EXPECT_EQ(q.paramByName("q").value().toLongLong(), 6);

    // an off block holding both "::" and ":" gets ":" for "::" and keeps the single ones
    EXPECT_EQ(AlternaBlocosTexto("/*F1(R) x ::p : y F1(R)*/", {"F1"}, true),
              "/*F1(I)*/ x :p : y /*F1(F)*/");
}

TEST(Rotinas, AlternaBlocosSQLEndsOnMalformedTexts) {
    struct Case {
        const char* text;
        bool on;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // closing marker before the opening one: only a closing after the opening counts
        {"/*A(F)*/ x /*A(I)*/ y", false, "/*A(F)*/ x /*A(I)*/ y"},
        {"/*A(F)*/ x /*A(I)*/ :y /*A(F)*/", false, "/*A(F)*/ x /*A(R) ::y A(R)*/"},
        // opening without closing
        {"/*A(I)*/ :x", false, "/*A(I)*/ :x"},
        {"/*A(R) ::x", true, "/*A(R) ::x"},
        // two openings before one closing: one block
        {"/*A(I)*/ :x /*A(I)*/ :y /*A(F)*/", false, "/*A(R) ::x /*A(R) ::y A(R)*/"},
        // a name that is the tail of another name in the same text
        {"/*XA(R) :::x XA(R)*/ /*A(R) ::y A(R)*/", true,
         "/*XA(R) :::x XA(R)*/ /*A(I)*/ :y /*A(F)*/"},
        // the switched block and the text after it would spell a new opening marker
        {"/*A(I)*/ x /*A(F)*/*A(I)*/", false, "/*A(R) x A(R)*/*A(I)*/"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlternaBlocosTexto(c.text, {"A"}, c.on), c.expected) << c.text;
    }
    // an empty name and names that are parts of the markers
    for (const char* name : {"", "(", "*/", "/*", "(R)", ":"}) {
        const QString text = "/*(I)*/ :x /*(F)*/ /*A(R) ::y A(R)*/ */ /* ::: ";
        AlternaBlocosTexto(text, {name}, true);
        AlternaBlocosTexto(text, {name}, false);
    }
}
