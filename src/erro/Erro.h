#pragma once

// The error window: every failure that escapes a handler of a library window ends in
// Translate, which shows the database's message for the raw text (keeping the raw text as the
// technical message, behind "Detalhes" and for the user to copy), or, for a connection lost, the
// user's sentence without asking the database that is gone, or, for a failure of the on-line
// accounting checks
// ("CTB_ONLINE"), lists the accounting inconsistencies behind it and clears them afterwards.

#include <QDialog>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace fluxo::erro {

class TF_Erro : public QDialog {
    Q_OBJECT
  public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* imgFundo = nullptr;              // Image1: background artwork
    QLabel* imgIcone = nullptr;              // Image2: the error icon
    QPlainTextEdit* memoMensagem = nullptr;  // Memo1
    QToolButton* btnOk = nullptr;            // SpeedButton1
    // "Detalhes": shows or hides the technical text below the message (MemoDetalhes), offered
    // when it says more than the message shown.
    QToolButton* btnDetalhes = nullptr;
    QPlainTextEdit* MemoDetalhes = nullptr;
    QMenu* menuMensagem = nullptr;  // PopupMenu1
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    QString sMensagemTecnica;  // raw text of the last ordinary error shown

    // Handles one failure; never throws. A failure of the translation itself (the database
    // gone) still shows the raw text.
    void Translate(QObject* sender, const QString& message);

    void SpeedButton1Click(QObject* sender);
    void btnDetalhesClick(QObject* sender);
    void Copiarinformaestcnicas1Click(QObject* sender);

    // The clipboard text of "Copiar informações técnicas" (lines ended by CR LF).
    QString informacoesTecnicas() const;

    // How this window shows itself and the inconsistency list modally (exec() unless a test
    // puts something else here).
    std::function<void(QDialog*)> mostraModal;

  private:
    void mostraDetalhes(bool visiveis);
    void mostraMensagem(const QString& message);
    void processaContabilizacao();
};

// The library's error window (null while none exists). The first TF_Erro created becomes it.
extern TF_Erro* F_Erro;

// Makes F_Erro->Translate the handler of every failure that escapes a library window's
// handler (creating F_Erro when there is none yet). Called when the host attaches.
void installErrorHandler();

}  // namespace fluxo::erro
