#pragma once

// The access layer: a registry of named databases ("Data_Base"), each either bound to a host's
// open QSqlDatabase (sharing its backend connection) or logged in stand-alone from its parameter
// list. Statements run through libpq on that connection with bound parameters ($1..$n).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

struct pg_conn;
typedef struct pg_conn PGconn;
struct pg_cancel;
typedef struct pg_cancel PGcancel;

namespace fluxo::platform {

// A failure of the database or of the access layer. what() is the database's own message text
// (for a server error: the message as libpq reports it, e.g. "ERROR:  division by zero", with
// the server's DETAIL, LINE, CONTEXT and HINT lines). summary() is the same failure in one line:
// the server's primary message alone, or the text with its line breaks folded.
class DatabaseError : public std::runtime_error {
  public:
    explicit DatabaseError(const QString& message, const QString& sqlState = QString(),
                           const QString& summary = QString());
    QString message() const { return message_; }
    QString sqlState() const { return sqlState_; }
    QString summary() const;

  private:
    QString message_;
    QString sqlState_;
    QString summary_;
};

// The text in one line: its lines trimmed and joined with "; ", empty ones left out.
QString oneLine(const QString& text);

class Database {
  public:
    // Registers the database under `alias` (matched without regard to case). A second
    // registration of the same alias replaces the first in the registry until it is destroyed;
    // the first is then found again.
    explicit Database(const QString& alias);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static Database* find(const QString& alias);  // nullptr when nothing is registered
    const QString& alias() const { return alias_; }

    // Binds to the host's open connection: keeps a copy of the handle (same backend
    // connection). unbind() drops the copy and never closes the host's connection.
    void bindHandle(const QSqlDatabase& host);
    void unbind();
    bool isBound() const;

    // The parameter list ("NAME=value" lines: "SERVER NAME", "DATABASE NAME", "USER NAME",
    // "PASSWORD", "HOST", "PORT", ...). Used for a stand-alone login when a statement needs
    // the database while nothing is bound.
    QStringList& params() { return params_; }
    void setParams(const QStringList& p) { params_ = p; }
    QString param(const QString& name) const;  // value of NAME=..., names without regard to case

    bool connected() const;
    void connect();     // stand-alone login from the parameter list; throws DatabaseError
    void disconnect();  // closes only a stand-alone login; a bound handle is just unbound

    // The libpq connection; logs in on demand. Throws DatabaseError.
    PGconn* handle();
    QSqlDatabase sqlDatabase() const { return db_; }

    // Seconds a statement of this database waits for a lock that another connection holds
    // before it fails with a message naming the wait; set as lock_timeout only while each
    // statement runs. 0 leaves the session's own setting (PostgreSQL waits without bound). By
    // default lockTimeoutSeconds() of the configuration, read on first use; throws
    // DatabaseError when the configuration cannot be read.
    int lockTimeout() const;
    void setLockTimeout(int seconds) { lockTimeout_ = seconds; }

    // Runs after every stand-alone login of connect() (Database1AfterConnect); binding to a
    // host's handle never runs it. When it throws, the login is closed again and the error
    // reaches the caller that needed the connection.
    std::function<void(Database&)> afterConnect;

  private:
    QString alias_;
    QStringList params_;
    QSqlDatabase db_;
    QString ownConnectionName_;     // non-empty while logged in stand-alone
    mutable int lockTimeout_ = -1;  // -1: not read yet
};

// Cancels the statement that a database's connection is running, from another thread or from a
// signal handler. Made while the connection is idle: it holds the server's cancel key of that
// connection, good for the connection's life. cancel() is async-signal-safe; it returns whether
// the server took the request (a statement that has ended already is not affected). The
// cancelled statement fails with the server's "canceling statement due to user request".
class StatementCanceller {
  public:
    explicit StatementCanceller(Database& db);  // throws DatabaseError
    explicit StatementCanceller(PGconn* conn);  // throws DatabaseError
    ~StatementCanceller();
    StatementCanceller(const StatementCanceller&) = delete;
    StatementCanceller& operator=(const StatementCanceller&) = delete;
    bool cancel() const noexcept;

  private:
    PGcancel* cancel_ = nullptr;
};

}  // namespace fluxo::platform
