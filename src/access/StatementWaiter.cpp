#include "access/StatementWaiter.h"

#include "access/Database.h"

#include <libpq-fe.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QThread>

namespace fluxo::access {

namespace {

StatementWaiter* innermost = nullptr;  // of the application object's thread
bool cancelledAtStart = false;

bool onApplicationThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

StatementWaiter::StatementWaiter(std::function<void(bool)> onRunning)
    : onRunning_(std::move(onRunning)) {
    if (!onApplicationThread()) return;
    outer_ = innermost;
    innermost = this;
}

StatementWaiter::~StatementWaiter() {
    // Unlinked wherever it stands: waiters owned by windows need not end in the reverse order.
    for (StatementWaiter** w = &innermost; *w; w = &(*w)->outer_) {
        if (*w == this) {
            *w = outer_;
            break;
        }
    }
}

StatementWaiter* StatementWaiter::current() {
    return onApplicationThread() ? innermost : nullptr;
}

bool StatementWaiter::isCancellation(const QString& sqlState) {
    return sqlState == QLatin1String("57014");
}

void StatementWaiter::cancel() {
    cancelled_ = true;
    if (canceller_) canceller_->cancel();
}

bool StatementWaiter::cancelledBeforeStart() {
    return cancelledAtStart;
}

PGresult* StatementWaiter::exec(PGconn* conn, const char* statement, int nParams, const Oid* types,
                                const char* const* values) {
    cancelledAtStart = false;
    StatementWaiter* w = current();
    if (!w) return PQexecParams(conn, statement, nParams, types, values, nullptr, nullptr, 0);
    if (w->cancelled_) {
        cancelledAtStart = true;
        return nullptr;
    }
    const StatementCanceller canceller(conn);  // made before the statement is sent
    if (!PQsendQueryParams(conn, statement, nParams, types, values, nullptr, nullptr, 0))
        return nullptr;
    return w->wait(conn, canceller);
}

PGresult* StatementWaiter::wait(PGconn* conn, const StatementCanceller& canceller) {
    canceller_ = &canceller;
    if (onRunning_) onRunning_(true);
    // A statement that was cancelled before it was sent (by a handler of onRunning) is cancelled
    // on the server now.
    if (cancelled_) cancel();

    QEventLoop loop;
    QSocketNotifier notifier(PQsocket(conn), QSocketNotifier::Read);
    bool broken = false;
    auto poll = [&] {
        if (!PQconsumeInput(conn)) broken = true;
        if (broken || !PQisBusy(conn)) loop.quit();
    };
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, poll);
    poll();
    if (!broken && PQisBusy(conn)) loop.exec(QEventLoop::AllEvents);
    notifier.setEnabled(false);

    // The statement's result, then the end of its results; the last error wins.
    PGresult* result = nullptr;
    while (PGresult* r = PQgetResult(conn)) {
        if (result) PQclear(result);
        result = r;
    }
    canceller_ = nullptr;
    if (onRunning_) onRunning_(false);
    return result;
}

}  // namespace fluxo::access
