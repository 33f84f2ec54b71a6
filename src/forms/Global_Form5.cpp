/*
 * Provides the frame for the windows derived from it: a white toolbar strip on top, a client area
 * below, and one guarded route for button clicks and the show hook. Descendants create buttons
 * with addToolButton and attach behaviour with bindClick, which stores it in handlers_. A click
 * reaches performClick, which looks the handler up and runs it under platform::guard, so that a
 * failure is dealt with there and does not travel into Qt's event loop. FormShow runs under the
 * same guard each time the program shows the window, and the first show also centres it.
 */
#include "forms/Global_Form5.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/AppException.h"

namespace fluxo::forms {

namespace {

const QColor kNavy(0x00, 0x00, 0x80);

QFont windowFont() {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    return f;
}

// Sets the fill flag as well as the colours, because a child widget does not paint its own
// background by default.
void paintWhite(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Button, Qt::white);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// A toolbar button 26 high with its picture above a whole line of its caption. The style's own
// layout of a picture over a caption keeps margins that, at this height, cut the caption's
// descenders (the "p" of "Imprime"); here the panel is the style's and the contents are laid
// out tight: the picture at the top, the caption's line, descent included, under it.
class BotaoBarra : public QToolButton {
  public:
    using QToolButton::QToolButton;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        const bool mnemonico = style()->styleHint(QStyle::SH_UnderlineShortcut, &opt, this);
        // Text and icon are removed from the option only, so the style draws just the panel with
        // its hover and pressed states. The contents are drawn below from the button itself.
        opt.text.clear();
        opt.icon = QIcon();
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
        const int linha = fontMetrics().height();
        const int icone = iconSize().height();
        // A third of the spare height goes above the picture, between and below. With a height of
        // 26, a picture of 12 and a line of 11, folga is 1: the picture covers 1 to 13 and the
        // caption 14 to 25. A taller font would make the difference negative, hence the floor of
        // 0.
        const int folga = std::max(0, (height() - icone - linha) / 3);
        const QRect rIcone(0, folga, width(), icone);
        // The caption is placed from the bottom, but never higher than the end of the picture, so
        // the two do not overlap when the font is tall.
        const QRect rTexto(0, std::max(folga + icone, height() - folga - linha), width(), linha);
        if (!icon().isNull())
            icon().paint(&p, rIcone, Qt::AlignCenter,
                         isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // The "&" of a caption is hidden in either mode; whether the letter after it is underlined
        // follows the style's hint.
        style()->drawItemText(&p, rTexto,
                              Qt::AlignHCenter | Qt::AlignVCenter |
                                  (mnemonico ? Qt::TextShowMnemonic : Qt::TextHideMnemonic),
                              palette(), isEnabled(), text(), QPalette::ButtonText);
    }
};

}  // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Global_Form5"));
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setSizeGripEnabled(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFrameShape(QFrame::NoFrame);
    // The sum of the three parts stacked inside: 5 for the top strip, 29 for the button bar and 3
    // for the bevel. Change them together.
    Panel_ToolBar->setFixedHeight(37);
    paintWhite(Panel_ToolBar);
    auto* panel = new QVBoxLayout(Panel_ToolBar);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);

    Panel_TopToolBar = new QWidget(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFixedHeight(5);
    paintWhite(Panel_TopToolBar);
    panel->addWidget(Panel_TopToolBar);

    barraFerramentas = new QWidget(Panel_ToolBar);
    barraFerramentas->setObjectName(QStringLiteral("ToolBar1"));
    barraFerramentas->setFixedHeight(29);
    paintWhite(barraFerramentas);
    toolLayout_ = new QHBoxLayout(barraFerramentas);
    toolLayout_->setContentsMargins(0, 0, 0, 0);
    toolLayout_->setSpacing(0);
    Panel_Separator_1 = new QWidget(barraFerramentas);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(1);
    paintWhite(Panel_Separator_1);
    toolLayout_->addWidget(Panel_Separator_1);
    // This stretch has to stay the last item: it pushes the buttons to the left, and the insert
    // positions in addToolButton and addToolDivider are counted on its being there.
    toolLayout_->addStretch(1);
    panel->addWidget(barraFerramentas);

    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    Bevel_Panel->setFixedHeight(3);
    panel->addWidget(Bevel_Panel);

    outer->addWidget(Panel_ToolBar);
    clientArea_ = new QWidget(this);
    clientArea_->setObjectName(QStringLiteral("ClientArea"));
    outer->addWidget(clientArea_, 1);

    // A starting size that descendants replace with their own call.
    setClientSize(398, 210);
}

TF_Global_Form5::~TF_Global_Form5() {
    // The buttons die after this object's members: stop them reporting back.
    for (auto it = handlers_.cbegin(); it != handlers_.cend(); ++it)
        QObject::disconnect(it.key(), &QObject::destroyed, this, nullptr);
}

// The size is that of the whole window inside its frame, toolbar included: 398 by 210 leaves 173
// of height for the client area. A window that is not resizable gets the size as both its minimum
// and its maximum.
void TF_Global_Form5::setClientSize(int width, int height) {
    if (resizable_) {
        resize(width, height);
    } else {
        setFixedSize(width, height);
    }
}

void TF_Global_Form5::setResizable(bool on) {
    if (resizable_ == on) return;
    resizable_ = on;
    // Read before the limits change, so that switching the mode leaves the window at the size it
    // has.
    const QSize s = size();
    if (on) {
        // setFixedSize had set both limits, so both have to be released before the user can resize
        // the window.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(s);
    } else {
        setFixedSize(s);
    }
}

QToolButton* TF_Global_Form5::addToolButton(const QString& name, const QString& caption,
                                            const QString& hint, const QString& glyph, int position,
                                            bool showHint) {
    auto* b = new BotaoBarra(barraFerramentas);
    b->setObjectName(name);
    b->setText(caption);
    // The hint is kept as a property even when no tooltip is shown, so the text stays available to
    // other code.
    b->setProperty("hint", hint);
    if (showHint) b->setToolTip(hint);
    b->setAutoRaise(true);
    // A click leaves the focus in the field being edited, so that field's exit processing does not
    // run by itself.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    if (!glyph.isEmpty()) b->setIcon(QIcon(QStringLiteral(":/forms/") + glyph));
    b->setIconSize(QSize(12, 12));
    QFont f = windowFont();
    f.setBold(true);
    b->setFont(f);
    b->setFixedSize(65, 26);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, kNavy);
    p.setColor(QPalette::Button, Qt::white);
    b->setPalette(p);
    // Items before the trailing stretch.
    const int count = toolLayout_->count() - 1;
    // A negative position, or one past the end, means last. In a new toolbar the layout holds the
    // separator and the stretch, so count is 1 and the button goes between them; position 0 would
    // put it before the separator.
    toolLayout_->insertWidget(position < 0 || position > count ? count : position, b);
    return b;
}

QFrame* TF_Global_Form5::addToolDivider(const QString& name, int position) {
    auto* d = new QFrame(barraFerramentas);
    d->setObjectName(name);
    d->setFrameShape(QFrame::VLine);
    d->setFrameShadow(QFrame::Sunken);
    d->setFixedSize(8, 26);
    const int count = toolLayout_->count() - 1;
    toolLayout_->insertWidget(position < 0 || position > count ? count : position, d);
    return d;
}

void TF_Global_Form5::bindClick(QAbstractButton* button, std::function<void()> handler) {
    // The signals are connected only on the first binding. Binding again just replaces the stored
    // handler, so a click still runs one handler and not two.
    if (!handlers_.contains(button)) {
        connect(button, &QAbstractButton::clicked, this, [this, button] { performClick(button); });
        // Removing the entry matters beyond tidiness: a later button created at the same address
        // would otherwise look already bound and never be connected.
        connect(button, &QObject::destroyed, this, [this, button] { handlers_.remove(button); });
    }
    handlers_[button] = std::move(handler);
}

void TF_Global_Form5::performClick(QAbstractButton* button) {
    const auto it = handlers_.constFind(button);
    // A button without an entry, or bound to an empty function, ignores the click.
    if (it == handlers_.constEnd() || !*it) return;
    const std::function<void()> handler = *it;  // a handler may re-bind its own button
    platform::guard(button, handler);
}

void TF_Global_Form5::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Done only on the first show, so a window hidden and shown again stays where the user moved
    // it. A form embedded in another widget is not a window and is left in place.
    if (!centred_ && isWindow()) {
        centred_ = true;
        if (QScreen* s = screen()) {
            // frameGeometry counts the title bar and borders, and move() positions that frame too,
            // so the whole window is centred in the screen area left free by the task bar.
            QRect r = frameGeometry();
            r.moveCenter(s->availableGeometry().center());
            move(r.topLeft());
        }
    }
    // Only showing the window runs the hook, not the window system showing it again (a window
    // restored from the task bar).
    if (!e->spontaneous()) platform::guard(this, [this] { FormShow(this); });
}

void TF_Global_Form5::keyPressEvent(QKeyEvent* e) {
    // Escape does not close the window by itself (descendants add that as a menu shortcut).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Returning here keeps the key from QDialog, whose own handling would reject the dialog.
        // Escape with a modifier still goes on to it.
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace fluxo::forms
