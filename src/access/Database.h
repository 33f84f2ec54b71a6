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

namespace fluxo::access {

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

    // The session with the server is gone (the network, a server restart): the statement failed
    // with a connection error, or the connection could not be opened again. message() is the
    // user's sentence (connectionLostText()) on its first line, then the technical text (libpq's
    // or the server's); summary() is "A conexão com o banco de dados foi perdida: " and the
    // technical text's first line.
    static DatabaseError connectionLost(const QString& technical);
    bool isConnectionLost() const { return connectionLost_; }
    // The technical text of a connection lost (the message without the user's sentence).
    QString technical() const;

  private:
    QString message_;
    QString sqlState_;
    QString summary_;
    bool connectionLost_ = false;
};

// The user's sentence for a connection lost, the first line of its message.
QString connectionLostText();
// True for the SQLSTATE of a session that ended: class 08 (connection exception) and 57P01 to
// 57P03 (the server shutting down, crashed or not accepting connections yet).
bool isConnectionFailure(const QString& sqlState);
// True for a message made by DatabaseError::connectionLost (as the error window receives it).
bool isConnectionLostMessage(const QString& message);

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

    // The libpq connection; logs in on demand. A connection found lost (closed, or broken by a
    // failed statement) is opened again first: a stand-alone login logs in again (afterConnect
    // runs again); a bound database asks the host through reconnectHost, which re-binds it to the
    // host's connection opened anew. Without reconnectHost, or when it fails, the error is
    // DatabaseError::connectionLost. Throws DatabaseError.
    PGconn* handle();
    // Whether the connection is inside a transaction block (BEGIN ... not yet ended); false
    // while nothing is connected.
    bool inTransaction() const;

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

    // The host's part of a lost connection of a bound database: the host owns its connection, so
    // it opens it again and binds this database to it anew (bindHandle). Throws when it cannot;
    // its message becomes the technical text of the connection-lost error. Never called again
    // while it runs (the statements of the new binding use the connection as it is).
    std::function<void(Database&)> reconnectHost;

  private:
    QString alias_;
    QStringList params_;
    QSqlDatabase db_;
    QString ownConnectionName_;     // non-empty while logged in stand-alone
    bool reconnecting_ = false;     // inside reconnectHost
    mutable int lockTimeout_ = -1;  // -1: not read yet

    PGconn* currentConnection() const;  // the driver's connection, or nullptr
    void reestablish(const QString& why);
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

}  // namespace fluxo::access
