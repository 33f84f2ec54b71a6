#pragma once

// The report entry point: creates the cash-flow report window, modal or modeless; in modal
// mode the server's and the local clock must agree within 3 hours (both bounds inclusive),
// compared as instants, so the time zones of the server's session and of the computer never
// matter.

#include <QDateTime>
#include <QWidget>
#include <functional>

namespace fluxo::boundary {

// Creates a report window owned by the library (hidden).
QWidget* createReportWindow();

// True when the two readings, taken as instants, differ by at most 3 hours either way.
bool clocksAgree(const QDateTime& server, const QDateTime& local);

// The clocks of the check: the server's (DataHoraServidor) and the local one. A test can put
// its own in their place; empty functions restore the real ones.
void setClocksForTesting(std::function<QDateTime()> server, std::function<QDateTime()> local);

// Text of the warning when the clocks differ.
QString clockWarningText();

// Shows a report window; modal: checks the clocks, shows it modally, frees it.
void showReport(bool modal);

}  // namespace fluxo::boundary
