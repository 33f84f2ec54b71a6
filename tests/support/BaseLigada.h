#pragma once

// A test database with the access layer's "Data_Base" bound to its connection, as the host binds
// its own session before the window opens.

#include <QString>

#include "access/Database.h"
#include "support/TestDb.h"

namespace fluxo::test {

struct Bound {
    TestDb tdb;
    access::Database db{QStringLiteral("Data_Base")};
    Bound() { db.bindHandle(tdb.db()); }
};

}  // namespace fluxo::test
