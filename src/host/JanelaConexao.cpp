/*
 * Builds a dialog that shows why the database session could not be opened and lets the user try
 * again or leave. The constructor wires the buttons and hands the first failure to mostra; a retry
 * runs the caller's tentar_, then either closes the dialog as accepted or hands the new failure to
 * mostra. Whoever runs the dialog can therefore read an accepted result as a successful attempt
 * and a rejected one as giving up.
 */
#include "host/JanelaConexao.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/BusyCursor.h"

namespace fluxo::host {

JanelaConexao::JanelaConexao(const FalhaSessao& falha,
                             std::function<std::optional<FalhaSessao>()> tentar, QWidget* parent)
    : QDialog(parent), tentar_(std::move(tentar)) {
    setObjectName(QStringLiteral("JanelaConexao"));
    setWindowTitle(QStringLiteral("Fluxo de Caixa - banco de dados"));

    auto* icone = new QLabel(this);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    icone->setAlignment(Qt::AlignTop);

    lblMensagem = new QLabel(this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setWordWrap(true);
    lblMensagem->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblMensagem->setMinimumWidth(380);

    memoDetalhes = new QPlainTextEdit(this);
    memoDetalhes->setObjectName(QStringLiteral("memoDetalhes"));
    memoDetalhes->setReadOnly(true);
    memoDetalhes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks even inside a word, so a long token without spaces still fits the width.
    memoDetalhes->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    memoDetalhes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memoDetalhes->setMinimumHeight(110);
    // Starts hidden to match the unchecked btnDetalhes: toggled fires only when the state changes,
    // so nothing else would set this at the start.
    memoDetalhes->hide();

    btnDetalhes = new QPushButton(QStringLiteral("&Detalhes"), this);
    btnDetalhes->setObjectName(QStringLiteral("btnDetalhes"));
    btnDetalhes->setCheckable(true);
    btnTentarNovamente = new QPushButton(QStringLiteral("&Tentar novamente"), this);
    btnTentarNovamente->setObjectName(QStringLiteral("btnTentarNovamente"));
    btnTentarNovamente->setDefault(true);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));

    auto* topo = new QHBoxLayout;
    topo->addWidget(icone);
    topo->addWidget(lblMensagem, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnDetalhes);
    botoes->addStretch(1);
    botoes->addWidget(btnTentarNovamente);
    botoes->addWidget(btnSair);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(topo);
    tudo->addWidget(memoDetalhes, 1);
    tudo->addLayout(botoes);
    // Keeps the window from being smaller than its contents need, also after the details appear.
    tudo->setSizeConstraint(QLayout::SetMinimumSize);

    connect(btnDetalhes, &QPushButton::toggled, memoDetalhes, &QWidget::setVisible);
    connect(btnTentarNovamente, &QPushButton::clicked, this, &JanelaConexao::tentarNovamente);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    mostra(falha);
}

void JanelaConexao::mostra(const FalhaSessao& falha) {
    falha_ = falha;
    lblMensagem->setText(falha.mensagem);
    memoDetalhes->setPlainText(falha.detalhes);
    // Details made only of whitespace count as none: "\n" trims to an empty text and the button
    // disappears.
    btnDetalhes->setVisible(!falha.detalhes.trimmed().isEmpty());
}

void JanelaConexao::tentarNovamente() {
    std::optional<FalhaSessao> falha;
    {
        // Lives only in this inner block, so it is destroyed before the dialog closes or shows the
        // next failure.
        platform::BusyCursor ocupado;
        falha = tentar_();
    }
    if (!falha) {
        accept();
        return;
    }
    mostra(*falha);
}

}  // namespace fluxo::host
