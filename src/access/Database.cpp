/*
 * Keeps databases findable by alias and gives each one a usable libpq connection, either through a
 * copy of the host's Qt handle or through a login of its own. ownConnectionName_ tells the two
 * apart and decides whether disconnect() may close the connection. handle() ties the steps
 * together: it repairs a lost connection through reestablish(), logs in through connect() when
 * there is none, and takes the PGconn out of the Qt driver. Lost connections are reported as a
 * specially marked DatabaseError. StatementCanceller takes its cancel data from such a connection
 * beforehand.
 */
#include "access/Database.h"

#include <libpq-fe.h>

#include <QAtomicInt>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>

#include "access/Configuration.h"
#include "access/ConnectionUri.h"

namespace fluxo::access {

DatabaseError::DatabaseError(const QString& message, const QString& sqlState,
                             const QString& summary)
    : std::runtime_error(message.toStdString()),
      message_(message),
      sqlState_(sqlState),
      summary_(summary) {}

QString DatabaseError::summary() const {
    return oneLine(summary_.isEmpty() ? message_ : summary_);
}

DatabaseError DatabaseError::connectionLost(const QString& technical) {
    QString first;
    for (const QString& l : technical.split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
        // Leading blank lines are passed over: "\nserver closed the connection\nmore" gives
        // "server closed the connection".
        first = l.simplified();
        if (!first.isEmpty()) break;
    }
    if (first.isEmpty()) first = QStringLiteral("the database connection is lost");
    // technical() and isConnectionLostMessage() rely on the message starting with exactly
    // connectionLostText(), and the state 08006 satisfies isConnectionFailure().
    DatabaseError e(connectionLostText() + QLatin1Char('\n') + technical.trimmed(),
                    QStringLiteral("08006"),
                    QStringLiteral("A conexão com o banco de dados foi perdida: ") + first);
    e.connectionLost_ = true;
    return e;
}

QString DatabaseError::technical() const {
    if (!connectionLost_) return message_;
    return message_.mid(connectionLostText().size()).trimmed();
}

QString connectionLostText() {
    return QStringLiteral(
        "A conexão com o banco de dados foi perdida. Os critérios informados foram mantidos: "
        "tente de novo para conectar outra vez. Se o erro continuar, verifique a rede e o "
        "servidor do banco de dados.");
}

bool isConnectionFailure(const QString& sqlState) {
    return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
           sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03");
}

bool isConnectionLostMessage(const QString& message) {
    return message.startsWith(connectionLostText());
}

QString oneLine(const QString& text) {
    QStringList lines;
    for (const QString& l : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
        const QString t = l.simplified();
        // "ERROR:  x\n\nDETAIL:  y" becomes "ERROR: x; DETAIL: y", since simplified() also folds
        // inner runs of blanks.
        if (!t.isEmpty()) lines << t;
    }
    return lines.join(QStringLiteral("; "));
}

namespace {

// Registrations by lower-cased alias, newest last: a later registration hides an earlier one
// until it ends.
QHash<QString, QList<Database*>>& registry() {
    static QHash<QString, QList<Database*>> r;
    return r;
}

QAtomicInt loginCounter;

QString conninfoValue(QString v) {
    v.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

}  // namespace

Database::Database(const QString& alias) : alias_(alias) {
    registry()[alias.toLower()] << this;
}

Database::~Database() {
    // An exception leaving a destructor would end the program, and the registry entry below must
    // still go, or find() could return a dangling pointer.
    try {
        disconnect();
    } catch (...) {
    }
    auto it = registry().find(alias_.toLower());
    if (it != registry().end()) {
        it.value().removeAll(this);
        if (it.value().isEmpty()) registry().erase(it);
    }
}

Database* Database::find(const QString& alias) {
    const auto it = registry().constFind(alias.toLower());
    return it == registry().constEnd() || it.value().isEmpty() ? nullptr : it.value().last();
}

QString Database::param(const QString& name) const {
    for (const QString& line : params_) {
        const int eq = line.indexOf('=');
        if (eq < 0) continue;
        // The first matching line wins. Names are trimmed but the value is not, and it may hold
        // further '=' signs: "X=a=b" yields "a=b".
        if (line.left(eq).trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

void Database::bindHandle(const QSqlDatabase& host) {
    // Ends a login of our own first; with ownConnectionName_ still set, the host's connection
    // would be taken for ours and closed by a later disconnect().
    disconnect();
    db_ = host;  // a copy of the handle: the same backend connection
}

void Database::unbind() {
    if (ownConnectionName_.isEmpty()) db_ = QSqlDatabase();
}

bool Database::isBound() const {
    // isValid() does not ask for an open connection, so a host handle that was closed still counts
    // as bound; handle() needs that to choose the reconnect path.
    return ownConnectionName_.isEmpty() && db_.isValid();
}

bool Database::connected() const {
    return db_.isValid() && db_.isOpen();
}

void Database::connect() {
    if (connected()) return;
    if (isBound()) throw DatabaseError(QStringLiteral("the host's database connection is closed"));

    // Connection identity from the parameter list; the password only from configuration.
    QStringList parts;
    auto add = [&parts](const char* key, const QString& value) {
        // Blank parameters are left out, so libpq's defaults apply to them.
        if (!value.trimmed().isEmpty())
            parts << QStringLiteral("%1=%2").arg(QLatin1String(key),
                                                 conninfoValue(value.trimmed()));
    };
    QString host = param(QStringLiteral("HOST"));
    if (host.isEmpty()) host = param(QStringLiteral("SERVER NAME"));
    add("host", host);
    add("port", param(QStringLiteral("PORT")));
    add("dbname", param(QStringLiteral("DATABASE NAME")));
    add("user", param(QStringLiteral("USER NAME")));
    try {
        add("password", configValue(QStringLiteral("db/password")));
    } catch (const ConfigurationError& e) {
        throw DatabaseError(QString::fromUtf8(e.what()));
    }

    // The counter keeps Qt's connection names apart when aliases repeat: if the first login is for
    // "main", it is named fluxo_main_0, and a second one fluxo_main_1.
    const QString name =
        QStringLiteral("fluxo_%1_%2").arg(alias_).arg(loginCounter.fetchAndAddRelaxed(1));
    try {
        db_ = openDatabaseFromUri(parts.join(' '), name);
    } catch (const std::exception& e) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DatabaseError(QString::fromUtf8(e.what()));
    }
    // Set before afterConnect runs: the hook may call handle(), and disconnect() needs the name to
    // close the login if the hook throws.
    ownConnectionName_ = name;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            disconnect();  // a session that could not be prepared is not kept
            throw;
        }
    }
}

void Database::disconnect() {
    if (ownConnectionName_.isEmpty()) {
        db_ = QSqlDatabase();  // only our copy goes; the host's connection stays open
        return;
    }
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(ownConnectionName_);
    ownConnectionName_.clear();
}

namespace {

// The libpq connection under a Qt connection; false when the driver is not PostgreSQL's.
bool pgHandle(const QSqlDatabase& db, PGconn** conn) {
    QSqlDriver* driver = db.driver();
    const QVariant h = driver ? driver->handle() : QVariant();
    // The variant stores the PGconn pointer itself, so data() is a pointer to that pointer; the
    // type name is checked before the cast.
    if (!h.isValid() || qstrcmp(h.typeName(), "pg_conn*") != 0) return false;
    *conn = *static_cast<PGconn* const*>(h.data());
    return true;
}

}  // namespace

PGconn* Database::currentConnection() const {
    PGconn* conn = nullptr;
    return connected() && pgHandle(db_, &conn) ? conn : nullptr;
}

void Database::reestablish(const QString& why) {
    if (!isBound()) {
        // our own login: log in again, the session prepared as after the first login
        disconnect();
        try {
            connect();
        } catch (const DatabaseError& e) {
            throw DatabaseError::connectionLost(e.message());
        }
        return;
    }
    // the host's connection: the host opens it again and binds us to it
    if (!reconnectHost || reconnecting_) throw DatabaseError::connectionLost(why);
    // If the hook runs a statement and meets a broken connection, handle() comes back here; the
    // flag makes that call fail instead of calling the hook again.
    reconnecting_ = true;
    try {
        reconnectHost(*this);
    } catch (const DatabaseError& e) {
        reconnecting_ = false;
        // An error already marked as lost passes unchanged; wrapping it would put the user's
        // sentence in twice.
        if (e.isConnectionLost()) throw;
        throw DatabaseError::connectionLost(e.message());
    } catch (const std::exception& e) {
        reconnecting_ = false;
        throw DatabaseError::connectionLost(QString::fromUtf8(e.what()));
    }
    reconnecting_ = false;
    // A hook that returns normally may still have bound nothing or a dead connection, so the
    // result is checked.
    PGconn* conn = currentConnection();
    if (!conn || PQstatus(conn) != CONNECTION_OK) throw DatabaseError::connectionLost(why);
}

bool Database::inTransaction() const {
    PGconn* c = currentConnection();
    return c && PQtransactionStatus(c) == PQTRANS_INTRANS;
}

PGconn* Database::handle() {
    // A connection found lost (closed, or broken by a statement that failed on it) is opened
    // again before anything runs on it.
    PGconn* current = currentConnection();
    const bool broken = current && PQstatus(current) != CONNECTION_OK;
    // Three kinds of loss: libpq reports the link bad, the host's connection is closed, or our own
    // login is. A database that was never connected matches none of them and logs in further down.
    if (broken || (isBound() && !db_.isOpen()) || (!ownConnectionName_.isEmpty() && !connected())) {
        // Read before reestablish(), since closing the connection frees the PGconn that owns this
        // text.
        const QString text =
            broken ? QString::fromUtf8(PQerrorMessage(current)).trimmed() : QString();
        reestablish(text.isEmpty() ? QStringLiteral("the host's database connection is closed")
                                   : text);
    }
    if (!connected()) connect();
    PGconn* conn = nullptr;
    if (!pgHandle(db_, &conn))
        throw DatabaseError(
            QStringLiteral("the database '%1' is not a PostgreSQL connection").arg(alias_));
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const QString text = conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QString();
        throw DatabaseError::connectionLost(
            text.isEmpty() ? QStringLiteral("the database connection is lost") : text);
    }
    return conn;
}

int Database::lockTimeout() const {
    // A failed read leaves the value negative, so the next call reads the configuration again.
    if (lockTimeout_ < 0) {
        try {
            lockTimeout_ = lockTimeoutSeconds();
        } catch (const ConfigurationError& e) {
            throw DatabaseError(QString::fromUtf8(e.what()));
        }
    }
    return lockTimeout_;
}

StatementCanceller::StatementCanceller(Database& db) : StatementCanceller(db.handle()) {}

StatementCanceller::StatementCanceller(PGconn* conn) {
    // PQgetCancel() copies what a cancel request needs, so cancel() does not touch the PGconn,
    // which another thread may be using.
    cancel_ = PQgetCancel(conn);
    if (!cancel_) throw DatabaseError(QStringLiteral("the connection cannot cancel statements"));
}

StatementCanceller::~StatementCanceller() {
    PQfreeCancel(cancel_);
}

bool StatementCanceller::cancel() const noexcept {
    // The buffer lives on the stack because a signal handler must not allocate; its text is
    // dropped and only success is reported.
    char error[256];
    return PQcancel(cancel_, error, int(sizeof error)) == 1;
}

}  // namespace fluxo::access
