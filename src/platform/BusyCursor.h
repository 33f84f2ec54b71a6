#pragma once

// Shows the busy cursor for the lifetime of the object; the previous cursor comes back when it
// goes out of scope, also when an exception leaves the scope.

#include <QApplication>
#include <QCursor>

namespace fluxo::platform {

class BusyCursor {
  public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace fluxo::platform
