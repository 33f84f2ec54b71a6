/*
 * Shows why a database session could not be opened and lets the user try again or leave. The
 * caller supplies the first failure and a callback that makes one attempt, returning a failure or
 * nothing on success. Each failed retry refreshes the same window through showFailure, so the loop
 * lasts until an attempt succeeds (accepted) or the user gives up (rejected).
 */
#include "host/ConnectionWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/BusyCursor.h"

namespace fluxo::host {

ConnectionWindow::ConnectionWindow(const SessionFailure& failure,
                                   std::function<std::optional<SessionFailure>()> attempt,
                                   QWidget* parent)
    : QDialog(parent), attempt_(std::move(attempt)) {
    setObjectName(QStringLiteral("JanelaConexao"));
    setWindowTitle(QStringLiteral("Fluxo de Caixa - banco de dados"));

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    messageLabel = new QLabel(this);
    messageLabel->setObjectName(QStringLiteral("lblMensagem"));
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    messageLabel->setMinimumWidth(380);

    detailsText = new QPlainTextEdit(this);
    detailsText->setObjectName(QStringLiteral("memoDetalhes"));
    detailsText->setReadOnly(true);
    detailsText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks inside a word when needed, so a long unbroken token still fits the width.
    detailsText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    detailsText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    detailsText->setMinimumHeight(110);
    detailsText->hide();

    detailsButton = new QPushButton(QStringLiteral("&Detalhes"), this);
    detailsButton->setObjectName(QStringLiteral("btnDetalhes"));
    detailsButton->setCheckable(true);
    retryButton = new QPushButton(QStringLiteral("&Tentar novamente"), this);
    retryButton->setObjectName(QStringLiteral("btnTentarNovamente"));
    // Enter retries by default.
    retryButton->setDefault(true);
    quitButton = new QPushButton(QStringLiteral("&Sair"), this);
    quitButton->setObjectName(QStringLiteral("btnSair"));

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(messageLabel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(detailsButton);
    buttons->addStretch(1);
    buttons->addWidget(retryButton);
    buttons->addWidget(quitButton);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addWidget(detailsText, 1);
    whole->addLayout(buttons);
    // Keeps the window from being smaller than its contents need, including when the details panel
    // opens and adds its minimum height.
    whole->setSizeConstraint(QLayout::SetMinimumSize);

    connect(detailsButton, &QPushButton::toggled, detailsText, &QWidget::setVisible);
    connect(retryButton, &QPushButton::clicked, this, &ConnectionWindow::retry);
    // Same result as Escape in a QDialog: the caller sees Rejected.
    connect(quitButton, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it writes to widgets created above.
    showFailure(failure);
}

// Details made up only of white space count as none, and the button that would reveal them is
// hidden.
void ConnectionWindow::showFailure(const SessionFailure& failure) {
    failure_ = failure;
    messageLabel->setText(failure.message);
    detailsText->setPlainText(failure.details);
    detailsButton->setVisible(!failure.details.trimmed().isEmpty());
}

// The attempt runs synchronously, so the window handles no clicks of its own accord until attempt_
// returns.
void ConnectionWindow::retry() {
    std::optional<SessionFailure> failure;
    {
        // The inner scope ends the busy cursor before the window closes or shows the new failure.
        platform::BusyCursor busy;
        failure = attempt_();
    }
    // An empty optional means the session opened.
    if (!failure) {
        accept();
        return;
    }
    showFailure(*failure);
}

}  // namespace fluxo::host
