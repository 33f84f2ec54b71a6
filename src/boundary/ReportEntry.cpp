#include "boundary/ReportEntry.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>

#include "boundary/LibraryObjects.h"
#include "cashflow/U_RFluxoCaixaFrigorifico.h"
#include "data/Rotinas.h"

namespace fluxo::boundary {

namespace {

std::function<QDateTime()>& serverClock() {
    static std::function<QDateTime()> f;
    return f;
}
std::function<QDateTime()>& localClock() {
    static std::function<QDateTime()> f;
    return f;
}

// Ends a local event loop when the watched window is hidden or closed.
class CloseWatcher : public QObject {
  public:
    CloseWatcher(QWidget* w, QEventLoop* loop) : loop_(loop) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide || e->type() == QEvent::Close) loop_->quit();
        return false;
    }

  private:
    QEventLoop* loop_;
};

void showModally(QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(w);
    QEventLoop loop;
    CloseWatcher watcher(w, &loop);
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    if (guard && guard->isVisible()) loop.exec(QEventLoop::DialogExec);
}

}  // namespace

// The report window: the cash-flow criteria window, adopted by the library's application
// object.
QWidget* createReportWindow() {
    auto* w = new cashflow::TF_RFluxoCaixaFrigorifico();
    LibraryApplication::instance().adopt(w);
    return w;
}

bool clocksAgree(const QDateTime& server, const QDateTime& local) {
    const qint64 threeHours = 3LL * 3600 * 1000;  // 0.125 day
    // As instants: a server and a computer in different time zones show different wall
    // times for the same moment.
    const qint64 diff = server.msecsTo(local);
    return diff >= -threeHours && diff <= threeHours;
}

void setClocksForTesting(std::function<QDateTime()> server, std::function<QDateTime()> local) {
    serverClock() = std::move(server);
    localClock() = std::move(local);
}

QString clockWarningText() {
    return QStringLiteral("Data/hora do servidor é muito diferente do computador local.");
}

void showReport(bool modal) {
    QWidget* w = createReportWindow();
    if (!modal) {
        w->show();
        return;
    }
    // The window is freed before returning, also when the clock check or the window fails.
    std::unique_ptr<QWidget> owner(w);
    const QDateTime server = serverClock() ? serverClock()() : data::DataHoraServidor();
    const QDateTime local = localClock() ? localClock()() : QDateTime::currentDateTimeUtc();
    if (!clocksAgree(server, local)) {
        QMessageBox::warning(nullptr, QStringLiteral("Atenção"), clockWarningText(),
                             QMessageBox::Ok);
        return;
    }
    showModally(w);
}

}  // namespace fluxo::boundary
