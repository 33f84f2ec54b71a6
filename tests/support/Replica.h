#pragma once

// The hot standby of the test cluster (scripts/db.sh standby), for the tests of reports on a
// read-only replica.

#include <QString>

namespace fluxo::test {

class TestDb;

// Starts the standby of the cluster behind FLUXO_TEST_DB unless it runs already (one test
// process at a time makes it) and gives the URI of `uri`'s database and login on it.
// Throws std::runtime_error with the script's output when it cannot be started.
QString standbyUri(const QString& uri);

// Waits until the standby has replayed everything the primary has written so far (a new
// transaction is committed first, so the replay time moves to now). Throws after two minutes.
void esperaReplica(TestDb& primario, const QString& replicaUri);

// The primary's socket folder and the standby's (from FLUXO_TEST_DB).
QString pastaPrimario();
QString pastaReplica();
// The port of both (each has its own socket folder).
QString portaServidor();

}  // namespace fluxo::test
