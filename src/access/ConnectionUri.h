#pragma once

#include <QSqlDatabase>
#include <QString>
#include <stdexcept>

namespace fluxo::access {

// A connection that could not be opened. what() is the one line of openDatabaseFromUri;
// message() the user's sentence alone, details() libpq's or the server's own text as it came.
class ConnectionFailure : public std::runtime_error {
  public:
    explicit ConnectionFailure(const QString& details);
    static QString message() {
        return QStringLiteral("Não foi possível conectar ao banco de dados.");
    }
    const QString& details() const { return details_; }

  private:
    QString details_;
};

// Opens a QPSQL connection described by a libpq connection URI or key=value string
// ("postgresql:///fluxo?host=/tmp/x", "dbname=fluxo host=/tmp/x"). An empty text means
// libpq's usual defaults (PGHOST, PGDATABASE, ...). Throws std::runtime_error with a
// one-line message when the text does not parse or the server refuses the connection: a
// Portuguese sentence followed by libpq's or the server's own text ("Não foi possível conectar
// ao banco de dados: connection to server ... failed: ..."); a refusal of the server is a
// ConnectionFailure. On failure no connection of that name is left registered.
QSqlDatabase openDatabaseFromUri(const QString& uri, const QString& connectionName);

// Closes the connection and opens it again with the same settings (address, login, options);
// throws ConnectionFailure.
void reopenDatabase(QSqlDatabase& db);

// The URI of the database named `database` on the same server as `uri`.
QString uriWithDatabase(const QString& uri, const QString& database);

}  // namespace fluxo::access
