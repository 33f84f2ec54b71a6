/*
 * Opens Qt PostgreSQL connections from libpq connection texts. parseConnInfo() lets libpq take the
 * text apart into a map; openDatabaseFromUri() hands the entries to Qt's setters or its connect
 * options, and uriWithDatabase() writes the map back as key='value' text with another dbname. A
 * failed open becomes a ConnectionFailure, whose text openFailureText() must read while the
 * QSqlDatabase still holds its last error.
 */
#include "access/ConnectionUri.h"

#include <libpq-fe.h>

#include <QMap>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <stdexcept>

namespace fluxo::access {

namespace {

QMap<QString, QString> parseConnInfo(const QString& uri) {
    QMap<QString, QString> out;
    if (uri.trimmed().isEmpty()) return out;
    char* err = nullptr;
    PQconninfoOption* opts = PQconninfoParse(uri.toUtf8().constData(), &err);
    if (!opts) {
        QString msg = err ? QString::fromUtf8(err).trimmed() : QStringLiteral("invalid");
        if (err) PQfreemem(err);
        throw std::runtime_error(
            QStringLiteral("Endereço do banco de dados inválido: %1").arg(msg).toStdString());
    }
    for (PQconninfoOption* o = opts; o->keyword; ++o) {
        // Options that the text leaves out or sets to nothing are skipped, so libpq's own defaults
        // can apply to them later.
        if (o->val && *o->val) out.insert(QString::fromUtf8(o->keyword), QString::fromUtf8(o->val));
    }
    PQconninfoFree(opts);
    return out;
}

// libpq's or the server's text of the last failed open.
QString openFailureText(const QSqlDatabase& db) {
    return db.lastError().databaseText().trimmed().isEmpty()
               ? db.lastError().text().trimmed()
               : db.lastError().databaseText().trimmed();
}

}  // namespace

ConnectionFailure::ConnectionFailure(const QString& details)
    // the user's words first, then libpq's or the server's own (in the server's language)
    : std::runtime_error(QStringLiteral("Não foi possível conectar ao banco de dados: %1")
                             .arg(details.simplified())
                             .toStdString()),
      details_(details) {}

void reopenDatabase(QSqlDatabase& db) {
    // When the open fails the connection stays registered under its name, unlike after a failed
    // open in openDatabaseFromUri(), so a later call can try again.
    db.close();
    if (!db.open()) throw ConnectionFailure(openFailureText(db));
}

QSqlDatabase openDatabaseFromUri(const QString& uri, const QString& connectionName) {
    const auto info = parseConnInfo(uri);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid()) {
        throw std::runtime_error("the Qt PostgreSQL driver (QPSQL) is not installed");
    }
    QStringList options;
    for (auto it = info.begin(); it != info.end(); ++it) {
        const QString& k = it.key();
        if (k == "host" || k == "hostaddr") db.setHostName(it.value());
        // one port for every host of a list is a number; a list of ports goes to libpq as it is
        else if (k == "port" && !it.value().contains(QLatin1Char(',')))
            db.setPort(it.value().toInt());
        else if (k == "dbname")
            db.setDatabaseName(it.value());
        else if (k == "user")
            db.setUserName(it.value());
        else if (k == "password")
            db.setPassword(it.value());
        else {
            QString v = it.value();
            // Backslashes are doubled first; the other order would double the ones added before
            // quotes. O'Neil becomes O\'Neil.
            v.replace('\\', "\\\\").replace('\'', "\\'");
            options << QStringLiteral("%1='%2'").arg(k, v);
        }
    }
    if (!options.isEmpty()) db.setConnectOptions(options.join(';'));
    if (!db.open()) {
        // The error text is taken before the handle is dropped, and the handle is dropped before
        // removeDatabase(), because Qt expects no QSqlDatabase copy to be in use when a connection
        // is removed.
        const ConnectionFailure failure(openFailureText(db));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw failure;
    }
    return db;
}

QString uriWithDatabase(const QString& uri, const QString& database) {
    auto info = parseConnInfo(uri);
    info.insert(QStringLiteral("dbname"), database);
    QStringList parts;
    for (auto it = info.begin(); it != info.end(); ++it) {
        QString v = it.value();
        v.replace('\\', "\\\\").replace('\'', "\\'");
        parts << QStringLiteral("%1='%2'").arg(it.key(), v);
    }
    return parts.join(' ');
}

}  // namespace fluxo::access
