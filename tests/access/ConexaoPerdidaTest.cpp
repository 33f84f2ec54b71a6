// A session that the server ends (a restart, the network) as the access layer meets it: the
// statement fails with the connection-lost error, and the next one runs on the connection the
// host opened again, never on a login of the access layer's own.
#include <gtest/gtest.h>

#include "access/ConnectionUri.h"
#include "access/Database.h"
#include "access/Query.h"
#include "support/Conexao.h"
#include "support/TestDb.h"

using namespace fluxo::access;
using fluxo::test::Conexao;
using fluxo::test::TestDb;

namespace {

QString one(const QString& sql) {
    Query q;
    q.setSqlText(sql);
    q.open();
    return q.field(0).asString();
}

// Ends the session of the bound connection from another one and waits until it is gone.
void terminaSessao(TestDb& tdb, const QString& pid) {
    Conexao admin(tdb.uri());
    ASSERT_EQ(admin.scalar(QStringLiteral("select pg_terminate_backend(%1, 60000)").arg(pid)), "t");
}

DatabaseError falhaDe(const QString& sql) {
    try {
        one(sql);
    } catch (const DatabaseError& e) {
        return e;
    }
    ADD_FAILURE() << "the statement did not fail: " << sql.toStdString();
    return DatabaseError(QString());
}

}  // namespace

TEST(ConexaoPerdida, SessionEndingStatesAreConnectionFailures) {
    const std::pair<const char*, bool> casos[] = {
        {"08006", true}, {"08001", true},  {"08003", true},  {"57P01", true},  {"57P02", true},
        {"57P03", true}, {"57014", false}, {"55P03", false}, {"40001", false}, {"", false},
    };
    for (const auto& [estado, perdida] : casos)
        EXPECT_EQ(isConnectionFailure(QString::fromLatin1(estado)), perdida) << estado;

    const DatabaseError e = DatabaseError::connectionLost(
        "server closed the connection unexpectedly\n\tThis probably means the server terminated "
        "abnormally\n");
    EXPECT_TRUE(e.isConnectionLost());
    EXPECT_TRUE(isConnectionLostMessage(QString::fromUtf8(e.what())));
    EXPECT_EQ(e.message().section('\n', 0, 0), connectionLostText());
    EXPECT_TRUE(e.technical().startsWith("server closed the connection unexpectedly\n"));
    EXPECT_EQ(e.summary(),
              "A conexão com o banco de dados foi perdida: server closed the connection "
              "unexpectedly");
    EXPECT_FALSE(isConnectionLostMessage("ERROR:  division by zero"));
}

TEST(ConexaoPerdida, TheHostOpensTheConnectionAgainAndTheNextStatementRunsOnIt) {
    FLUXO_REQUIRE_DB();
    TestDb tdb;
    Database db{QStringLiteral("Data_Base")};
    db.bindHandle(tdb.db());
    db.setLockTimeout(7);
    int pedidos = 0;
    QString falhaDoHospedeiro;  // set: the host cannot open its connection
    db.reconnectHost = [&](Database& d) {
        ++pedidos;
        if (!falhaDoHospedeiro.isEmpty()) throw DatabaseError(falhaDoHospedeiro);
        reopenDatabase(tdb.db());
        d.bindHandle(tdb.db());
    };

    const QString pid = one("select pg_backend_pid()");
    terminaSessao(tdb, pid);
    // the statement that meets the ended session fails in the user's words, libpq's text kept
    DatabaseError e = falhaDe("select 1");
    EXPECT_TRUE(e.isConnectionLost()) << e.what();
    EXPECT_TRUE(e.message().startsWith(connectionLostText())) << e.what();
    EXPECT_TRUE(e.technical().contains("terminating connection due to administrator command") ||
                e.technical().contains("server closed the connection unexpectedly"))
        << e.what();
    EXPECT_EQ(pedidos, 0);

    // the host cannot reach the server yet: the same error, with its reason
    falhaDoHospedeiro = "Não foi possível conectar ao banco de dados: connection refused";
    e = falhaDe("select 1");
    EXPECT_TRUE(e.isConnectionLost());
    EXPECT_TRUE(e.technical().contains("connection refused")) << e.what();
    EXPECT_EQ(pedidos, 1);

    // then it can: the statement runs on the new session, with the database's lock bound
    falhaDoHospedeiro.clear();
    EXPECT_EQ(one("select current_setting('lock_timeout')"), "7s");
    EXPECT_EQ(pedidos, 2);
    EXPECT_NE(one("select pg_backend_pid()"), pid);
    EXPECT_EQ(pedidos, 2);
}

TEST(ConexaoPerdida, WithoutTheHostsPartTheLostConnectionStaysLost) {
    FLUXO_REQUIRE_DB();
    TestDb tdb;
    Database db{QStringLiteral("Data_Base")};
    db.bindHandle(tdb.db());
    terminaSessao(tdb, one("select pg_backend_pid()"));
    for (int vez = 0; vez < 2; ++vez) {
        const DatabaseError e = falhaDe("select 1");
        EXPECT_TRUE(e.isConnectionLost()) << vez << ": " << e.what();
    }
    EXPECT_TRUE(db.isBound());  // no login of its own in place of the host's
}
