// Statements behind a lock of another connection: the bounded wait and its message, the setting
// that holds only while the statement runs, and the cancel from another thread; the one-line
// summary of a server error.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "access/Configuration.h"
#include "access/Database.h"
#include "access/Query.h"
#include "support/BaseLigada.h"
#include "support/TestDb.h"

using namespace fluxo::access;
using fluxo::test::Bound;
using fluxo::test::TestDb;

namespace {

// Another program's connection that holds a table locked in an open transaction.
class Holder {
  public:
    Holder(const QString& uri, const char* table) {
        conn_ = PQconnectdb(uri.toUtf8().constData());
        run("BEGIN");
        run(QByteArray("LOCK TABLE ") + table + " IN ACCESS EXCLUSIVE MODE");
    }
    ~Holder() {
        run("ROLLBACK");
        PQfinish(conn_);
    }
    QString scalar(const char* sql) {
        // inside the transaction the activity view is read once unless its snapshot is dropped
        run("select pg_stat_clear_snapshot()");
        PGresult* r = PQexec(conn_, sql);
        const QString v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        return v;
    }

  private:
    void run(const QByteArray& sql) { PQclear(PQexec(conn_, sql.constData())); }
    PGconn* conn_;
};

class EnvGuard {
  public:
    EnvGuard(const char* name, const QByteArray& value) : name_(name) {
        had_ = qEnvironmentVariableIsSet(name);
        old_ = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvGuard() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

  private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

}  // namespace

TEST(LockWait, ALockHeldByAnotherConnectionEndsInAMessageNamingTheWait) {
    FLUXO_REQUIRE_DB();
    Bound b;
    b.tdb.exec("create table t (a int); insert into t values (1)");
    b.db.setLockTimeout(1);
    Holder holder(b.tdb.uri(), "t");
    Query q;
    q.setSqlText("select count(*) from t");
    try {
        q.open();
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), "55P03");
        EXPECT_TRUE(e.summary().startsWith(
            "A consulta ao banco de dados esperou mais de 1 s por um bloqueio de outro programa"))
            << e.summary().toStdString();
        EXPECT_FALSE(e.summary().contains('\n'));
        // the server's own text stays with it for the technical message
        EXPECT_TRUE(e.message().contains("lock timeout")) << e.what();
    }
    // the bound held only while the statement ran
    EXPECT_EQ(b.tdb.scalar("show lock_timeout"), "0");
    Query done;
    done.setSqlText("select current_setting('lock_timeout')");
    done.open();
    EXPECT_EQ(done.field(0).asString(), "1s");  // in force while the statement runs
    EXPECT_EQ(b.tdb.scalar("show lock_timeout"), "0");
}

TEST(LockWait, TheBoundComesFromTheEnvironmentOrTheConfigurationFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fluxo.conf");
    EnvGuard config("FLUXO_CONFIG", path.toLocal8Bit());
    EnvGuard dbEnv("FLUXO_DB_LOCK_TIMEOUT", QByteArray());
    auto arquivo = [&](const QByteArray& texto) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    };
    struct Caso {
        QByteArray ambiente;  // null: unset
        QByteArray arquivo;   // null: no file
        int segundos;         // -1: refused
    };
    const Caso casos[] = {
        {QByteArray(), QByteArray(), 30},
        {QByteArray(), "[db]\nlock_timeout=7\n", 7},
        {"5", "[db]\nlock_timeout=7\n", 5},
        {"0", QByteArray(), 0},
        {"abc", QByteArray(), -1},
        {"-1", QByteArray(), -1},
        {QByteArray(), "[db]\nlock_timeout=1.5\n", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.ambiente + " / " + c.arquivo).toStdString());
        QFile::remove(path);
        if (!c.arquivo.isNull()) arquivo(c.arquivo);
        EnvGuard env("FLUXO_LOCK_TIMEOUT", c.ambiente);
        if (c.segundos < 0) {
            try {
                lockTimeoutSeconds();
                ADD_FAILURE() << "accepted";
            } catch (const ConfigurationError& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains("segundos")) << e.what();
            }
        } else {
            EXPECT_EQ(lockTimeoutSeconds(), c.segundos);
        }
    }
}

TEST(LockWait, AStatementIsCancelledFromAnotherThread) {
    FLUXO_REQUIRE_DB();
    Bound b;
    b.tdb.exec("create table t (a int)");
    b.db.setLockTimeout(0);  // waits without bound: only the cancel ends it
    Holder holder(b.tdb.uri(), "t");
    const StatementCanceller canceller(b.db);
    std::atomic<bool> waited{false}, taken{false};
    std::thread other([&] {
        PGconn* watch = PQconnectdb(b.tdb.uri().toUtf8().constData());
        for (int i = 0; i < 1200 && !waited; ++i) {
            PGresult* r = PQexec(watch,
                                 "select count(*) from pg_stat_activity where datname = "
                                 "current_database() and wait_event_type = 'Lock'");
            waited = QByteArray(PQgetvalue(r, 0, 0)) == "1";
            PQclear(r);
            if (!waited) QThread::msleep(50);
        }
        PQfinish(watch);
        taken = canceller.cancel();
    });
    Query q;
    q.setSqlText("select count(*) from t");
    try {
        q.open();
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), "57014") << e.what();
    }
    other.join();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(taken);
    EXPECT_EQ(holder.scalar("select count(*) from pg_stat_activity where datname = "
                            "current_database() and wait_event_type = 'Lock'"),
              "0");
    // the connection goes on working
    Query next;
    next.setSqlText("select 2");
    next.open();
    EXPECT_EQ(next.field(0).asString(), "2");
}

TEST(LockWait, TheSummaryOfAServerErrorIsItsPrimaryMessageInOneLine) {
    FLUXO_REQUIRE_DB();
    Bound b;
    b.tdb.exec(
        "create function falha() returns int language plpgsql as $$ begin "
        "raise exception 'primeira%segunda', chr(10) using hint = 'uma dica'; end $$");
    struct Caso {
        const char* sql;
        const char* resumo;
        const char* detalhe;  // in the full text only
    };
    const Caso casos[] = {
        {"select nada\nfrom t_inexistente", "relation \"t_inexistente\" does not exist", "LINE 2"},
        {"select falha()", "primeira; segunda", "CONTEXT"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        Query q;
        q.setSqlText(c.sql);
        try {
            q.open();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.summary(), c.resumo);
            EXPECT_TRUE(e.message().contains(c.detalhe)) << e.what();
        }
    }
}

// While a statement runs its session shares the set-up's maintenance lock (advisory 8142): after
// it, none is left, whether it ran alone, in a transaction that goes on, or in one that its
// failure aborted; a set-up holding the lock makes the statement wait, with the bound's message.
TEST(LockWait, TheMaintenanceLockIsHeldWhileTheStatementRunsOnly) {
    FLUXO_REQUIRE_DB();
    Bound b;
    const QString locks =
        "select count(*) from pg_locks where locktype = 'advisory'"
        " and pid = pg_backend_pid()";
    Query running;
    running.setSqlText(
        QStringLiteral("select count(*) from pg_locks where locktype = 'advisory'"
                       " and objid = 8142 and pid = pg_backend_pid()"));
    running.open();
    EXPECT_EQ(running.field(0).asString(), "1");
    EXPECT_EQ(b.tdb.scalar(locks), "0");
    b.tdb.exec("begin");
    running.open();
    EXPECT_EQ(running.field(0).asString(), "1");
    Query bad;
    bad.setSqlText(QStringLiteral("select 1 / 0"));
    EXPECT_THROW(bad.open(), DatabaseError);
    b.tdb.exec("rollback");
    EXPECT_EQ(b.tdb.scalar(locks), "0");

    b.db.setLockTimeout(1);
    PGconn* setup = PQconnectdb(b.tdb.uri().toUtf8().constData());
    PQclear(PQexec(setup, "begin; select pg_advisory_xact_lock(8142)"));
    try {
        running.open();
        ADD_FAILURE() << "no wait for the set-up";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), "55P03");
        EXPECT_TRUE(e.summary().contains("fluxo db init")) << e.summary().toStdString();
    }
    PQclear(PQexec(setup, "rollback"));
    PQfinish(setup);
    running.open();
    EXPECT_EQ(running.field(0).asString(), "1");
}
