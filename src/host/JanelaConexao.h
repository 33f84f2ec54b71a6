#pragma once

// The window of `fluxo gui` when the database session cannot be opened at start: the user's
// sentence, the technical text behind "Detalhes", "Tentar novamente" and "Sair". The attempt
// itself is the caller's (SessaoHospedeiro); the window only shows its outcome.

#include <QDialog>
#include <functional>
#include <optional>

#include "host/SessaoHospedeiro.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace fluxo::host {

class JanelaConexao : public QDialog {
    Q_OBJECT
  public:
    // tentar: one more attempt; nothing when it succeeded, else its failure.
    JanelaConexao(const FalhaSessao& falha, std::function<std::optional<FalhaSessao>()> tentar,
                  QWidget* parent = nullptr);

    QLabel* lblMensagem;
    QPushButton* btnDetalhes;
    QPlainTextEdit* memoDetalhes;
    QPushButton* btnTentarNovamente;
    QPushButton* btnSair;

    // The failure shown now (the last attempt's).
    const FalhaSessao& falha() const { return falha_; }

    // "Tentar novamente": accepted when the attempt succeeds, else its failure is shown.
    void tentarNovamente();

  private:
    void mostra(const FalhaSessao& falha);
    FalhaSessao falha_;
    std::function<std::optional<FalhaSessao>()> tentar_;
};

}  // namespace fluxo::host
