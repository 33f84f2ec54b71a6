#pragma once

#include <QSqlDatabase>
#include <QString>

namespace fluxo::platform {

// Opens a QPSQL connection described by a libpq connection URI or key=value string
// ("postgresql:///fluxo?host=/tmp/x", "dbname=fluxo host=/tmp/x"). An empty text means
// libpq's usual defaults (PGHOST, PGDATABASE, ...). Throws std::runtime_error with a
// one-line message when the text does not parse or the server refuses the connection: a
// Portuguese sentence followed by libpq's or the server's own text ("Não foi possível conectar
// ao banco de dados: connection to server ... failed: ...").
QSqlDatabase openDatabaseFromUri(const QString& uri, const QString& connectionName);

// The URI of the database named `database` on the same server as `uri`.
QString uriWithDatabase(const QString& uri, const QString& database);

}  // namespace fluxo::platform
