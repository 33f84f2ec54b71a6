#pragma once

// The host's database session for the window: the connection it opens from the URI, the company
// it makes current and the hand-off rows it writes for the plug-in, all of it done again, the
// same way, when the connection has been lost.

#include <QSqlDatabase>
#include <QString>

namespace fluxo::host {

// Why the session could not be opened: the user's sentence and the technical text (libpq's or
// the server's own), for the window that offers to try again.
struct SessionFailure {
    QString message;
    QString details;
    QString line;  // both in one line, as the headless commands print it
};

// A failure of open() or reopen() as the user reads it.
SessionFailure describeFailure(const std::exception& e);

class HostSession {
  public:
    // company: the company asked for (0: the first one the user may work with).
    HostSession(QString uri, int language, int company,
                QString connectionName = QStringLiteral("fluxo_host"));
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Opens the connection, makes the company current and writes the hand-off rows. Throws
    // (access::ConnectionFailure when the server cannot be reached or refuses the login); a
    // failed attempt leaves nothing open, and open() may be called again.
    void open();
    // After a loss: the same connection (address, login) opened again, the company chosen at the
    // first open() made current again and the hand-off rows written again, as before DBSync.
    // Throws as open() does.
    void reopen();
    bool isOpen() const { return db_.isValid() && db_.isOpen(); }

    QSqlDatabase& db() { return db_; }
    int company() const { return company_; }

  private:
    void prepareSession(int company);

    QString uri_;
    int language_;
    int requestedCompany_;
    int company_ = 0;  // the company made current at the first open()
    QString connectionName_;
    QSqlDatabase db_;
};

}  // namespace fluxo::host
