#pragma once

// The window of `fluxo gui` when the database session cannot be opened at start: the user's
// sentence, the technical text behind "Detalhes", "Tentar novamente" and "Sair". The attempt
// itself is the caller's (HostSession); the window only shows its outcome.

#include <QDialog>
#include <functional>
#include <optional>

#include "host/HostSession.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace fluxo::host {

class ConnectionWindow : public QDialog {
    Q_OBJECT
  public:
    // attempt: one more attempt; nothing when it succeeded, else its failure.
    ConnectionWindow(const SessionFailure& failure,
                     std::function<std::optional<SessionFailure>()> attempt,
                     QWidget* parent = nullptr);

    QLabel* messageLabel;
    QPushButton* detailsButton;
    QPlainTextEdit* detailsText;
    QPushButton* retryButton;
    QPushButton* quitButton;

    // The failure shown now (the last attempt's).
    const SessionFailure& failure() const { return failure_; }

    // "Tentar novamente": accepted when the attempt succeeds, else its failure is shown.
    void retry();

  private:
    void showFailure(const SessionFailure& failure);
    SessionFailure failure_;
    std::function<std::optional<SessionFailure>()> attempt_;
};

}  // namespace fluxo::host
