#pragma once

// Single-record window base: adds the exit button B_Sair, the window's context menu
// PopupMenu3 with Sair1 (shortcut Escape) and the Enter rule.
//
// Escape and Sair1 run whatever click handler B_Sair has at that moment: a descendant that
// wants a different exit re-binds the button (bindClick(B_Sair, ...)) or overrides
// B_SairClick, and Escape follows.
//
// Enter rule (the window previews every key before the focused control): in a QTableView the
// current column moves one to the right, wrapping from the last to the first, and the grid
// still receives the key; in a QPlainTextEdit/QTextEdit Enter is left alone; anywhere else it
// is consumed and the focus moves to the next control in tab order.

#include <QChar>

#include "forms/Global_Form5.h"

class QAction;
class QMenu;
class QToolButton;

namespace fluxo::forms {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
  public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair = nullptr;
    QMenu* menuJanela = nullptr;  // PopupMenu3
    QAction* actSair = nullptr;   // Sair1

    // Handlers.
    virtual void B_SairClick(QObject* sender);  // closes the window
    void Sair1Click(QObject* sender);           // clicks B_Sair

  protected:
    // Lets the event loop handle the pending window events once while the window is built.
    // Run by this class's constructor; a descendant extending it does its own part in its own
    // constructor.
    virtual void FormCreate(QObject* sender);
    // Sees every typed character before the focused control; setting key to QChar()
    // consumes it. The base implements the Enter rule.
    virtual void FormKeyPress(QObject* sender, QChar& key);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace fluxo::forms
