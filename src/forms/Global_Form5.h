#pragma once

// Root of the library's ordinary windows: a white toolbar strip across the top and a client
// area below it. Components carry their form names as objectName.
//
// Deriving: build your components into clientArea() (it has no layout of its own: give it
// one), add toolbar buttons with addToolButton(), and bind their clicks with bindClick(). A
// binding replaces the previous handler of that button; performClick() runs whatever handler
// the button has at that moment.

#include <QDialog>
#include <QHash>
#include <functional>

#include "platform/LanguageDispatcher.h"

class QAbstractButton;
class QFrame;
class QHBoxLayout;
class QToolButton;

namespace fluxo::forms {

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
  public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    QWidget* clientArea() const { return clientArea_; }

    // Size of the window's client area (the whole window here: no frame of ours). Keeps a
    // window that is not resizable fixed at the new size.
    void setClientSize(int width, int height);
    void setResizable(bool on);

    // A flat toolbar button 65 x 26, bold navy caption under its glyph (":/forms/<glyph>").
    // position: index among ToolBar1's items (-1: at the end). The hint is kept in the
    // "hint" property and shown on hover when showHint is true.
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint,
                               const QString& glyph = QString(), int position = -1,
                               bool showHint = true);
    // A divider between groups of buttons (8 wide).
    QFrame* addToolDivider(const QString& name, int position = -1);

    // Click handlers that can be replaced by descendants (see the header comment). Every
    // handler runs through the application's exception guard.
    void bindClick(QAbstractButton* button, std::function<void()> handler);
    void performClick(QAbstractButton* button);

    // Captions and hints in the three languages of the library's language dispatcher. Each class
    // adds its entries and calls anexaTraducao() again (one table per window, re-applied on
    // every switch of language; later entries win).
    platform::TranslationTable& traducao() { return traducao_; }
    void anexaTraducao() { traducao_.attach(this); }

    // Components.
    QFrame* Panel_ToolBar = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* barraFerramentas = nullptr;  // ToolBar1
    QWidget* Panel_Separator_1 = nullptr;
    QFrame* Bevel_Panel = nullptr;

  protected:
    // Hook run every time the window is shown (through the exception guard); not when the
    // window system shows it again after a minimise.
    virtual void FormShow(QObject* sender) {}

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    platform::TranslationTable traducao_;
    QHBoxLayout* toolLayout_ = nullptr;
    QWidget* clientArea_ = nullptr;
    QHash<QAbstractButton*, std::function<void()>> handlers_;
    bool resizable_ = false;
    bool centred_ = false;
};

}  // namespace fluxo::forms
