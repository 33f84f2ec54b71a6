#pragma once

// Keeps the event loop turning while the access layer's statements run, and lets the user
// cancel them.
//
// While a StatementWaiter lives on the thread of the application object, every statement that
// the access layer runs on that thread is sent without blocking, and its result is awaited in a
// local event loop: windows repaint and buttons answer. cancel() (a Cancel button, Escape, the
// window closing) asks the server to cancel the running statement; it then fails with the
// server's "canceling statement due to user request" (SQLSTATE 57014, isCancellation()), and a
// statement that starts after cancel() fails the same way at once. Waiters nest: the one made
// last is in force. Elsewhere (no waiter, another thread, no application object) statements run
// as before, blocking.

#include <QString>
#include <functional>

struct pg_conn;
typedef struct pg_conn PGconn;
struct pg_result;
typedef struct pg_result PGresult;
typedef unsigned int Oid;

namespace fluxo::access {

class StatementCanceller;

class StatementWaiter {
  public:
    // onRunning(true) when a statement starts waiting for the server, onRunning(false) when its
    // result has come (a status line: "Executando a consulta ...").
    explicit StatementWaiter(std::function<void(bool running)> onRunning = {});
    ~StatementWaiter();
    StatementWaiter(const StatementWaiter&) = delete;
    StatementWaiter& operator=(const StatementWaiter&) = delete;

    // Cancels the running statement on the server, and every later one of this waiter.
    void cancel();

    // The waiter in force for the calling thread, or nullptr.
    static StatementWaiter* current();

    // True for the failure of a statement that the user cancelled.
    static bool isCancellation(const QString& sqlState);

    // Runs one statement as PQexecParams does (the access layer calls it): through the event
    // loop while a waiter is in force, else blocking. Returns nullptr when the statement could
    // not be sent (the connection's error message says why) or was cancelled before it started
    // (then cancelledBeforeStart() is true).
    static PGresult* exec(PGconn* conn, const char* statement, int nParams, const Oid* types,
                          const char* const* values);
    static bool cancelledBeforeStart();

  private:
    PGresult* wait(PGconn* conn, const StatementCanceller& canceller);

    std::function<void(bool)> onRunning_;
    StatementWaiter* outer_ = nullptr;
    const StatementCanceller* canceller_ = nullptr;  // while a statement runs
    bool cancelled_ = false;
};

}  // namespace fluxo::access
