/*
 * Turns keys, pastes and focus changes into a clean number text, and paints that text with
 * thousands separators while the edit is not focused. For a key, TNumEdit copies its text, caret
 * and selection into a fresh NumEditLogic, lets keyPress() decide and writes the outcome back with
 * apply(); copy and cut are done by QLineEdit itself. No number is stored: the text is the state,
 * and Value() parses it on each call. Entering the field rewrites the text with fixed decimals,
 * and leaving it checks the range and may pull the focus back. Handlers set from outside run
 * inside platform::guard.
 */
#include "forms/NumEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "core/FormatSettings.h"
#include "platform/AppException.h"

namespace fluxo::forms {

namespace {

// QChar::isDigit() would also accept the digits of other scripts, so the range is tested by hand.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isClipboardKey(QChar c) {
    return c == NumEditLogic::kCopy || c == NumEditLogic::kPaste || c == NumEditLogic::kCut;
}

// Puts the separator before a digit when the digits left, that one included, are a multiple of
// three. For "1234567" that happens at i = 1 (6 left) and i = 4 (3 left), giving 1.234.567.
// Expects bare digits: a sign would be counted as one.
QString groupThousands(const QString& digits, QChar sep) {
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// NumEditLogic

NumEditLogic::NumEditLogic(int decimals, QChar decimalSeparator, QChar thousandsSeparator)
    : decimals_(std::clamp(decimals, 0, 255)),
      decimal_(decimalSeparator),
      thousands_(thousandsSeparator) {}

// QLocale gives the separators as strings, while the logic works with one character, so the first
// is taken. An empty string falls back to a point for decimals and a no-break space for thousands.
NumEditLogic NumEditLogic::forDefaultLocale(int decimals) {
    const QLocale loc = core::formatLocale();
    const QString d = loc.decimalPoint();
    const QString t = loc.groupSeparator();
    return NumEditLogic(decimals, d.isEmpty() ? QLatin1Char('.') : d[0],
                        t.isEmpty() ? QChar(0x00A0) : t[0]);
}

Decimal NumEditLogic::parseText(const QString& text, QChar decimalSeparator,
                                const QString& componentName) {
    // A text that is just the control's own name counts as no number at all, even if the name has
    // digits in it.
    if (!componentName.isEmpty() && text == componentName) return Decimal();
    QString whole, fraction;
    bool hasSeparator = false;
    // With a comma as separator, "R$ 1.234,56" splits into whole "1234" and fraction "56". A
    // second separator is skipped but its digits still count, so "1,2,3" reads as 1.23.
    for (QChar c : text) {
        if (c == decimalSeparator && !hasSeparator) {
            hasSeparator = true;
        } else if (isAsciiDigit(c)) {
            (hasSeparator ? fraction : whole) += c;
        }
    }
    // Leading zeros go first, so that they do not use up the whole part's length and turn a small
    // number into one that fails to parse.
    qsizetype zeros = 0;
    while (zeros < whole.size() && whole[zeros] == QLatin1Char('0')) ++zeros;
    whole.remove(0, zeros);
    // A minus counts only as the very first character; with a space in front of it the text reads
    // as positive.
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    // The "0" in front and the "0" behind keep both sides of the point filled: "5," becomes "5.0"
    // and an empty text "0.0".
    const std::optional<Decimal> v = Decimal::fromText(
        (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') + fraction + u'0');
    const Decimal magnitude = v ? *v : Decimal::max();  // only a longer whole part fails
    return negative ? -magnitude : magnitude;
}

QString NumEditLogic::formatValue(const Decimal& v, int decimals, QChar decimalSeparator,
                                  QChar thousandsSeparator, bool withSeparators) {
    decimals = std::clamp(decimals, 0, 255);
    // Places beyond the value's eight are zeros.
    const int kept = std::min(decimals, int(Decimal::kScale));
    // Rounding comes before the sign and the digits are taken, so both belong to the number that
    // is shown.
    const Decimal r = v.rounded(kept);
    const QString plain = r.abs().toString(kept);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? plain : plain.left(dot);
    QString fp = dot < 0 ? QString() : plain.mid(dot + 1);
    // Only pads, never cuts. With 10 decimals, kept is 8 and two zeros are added here.
    fp = fp.leftJustified(decimals, QLatin1Char('0'));
    // For 1234.5 with 2 decimals and separators on, plain is "1234.50", and the parts join as
    // "1.234" and ",50".
    QString out = r.isNegative() ? QStringLiteral("-") : QString();
    out += withSeparators ? groupThousands(intPart, thousandsSeparator) : intPart;
    if (decimals > 0) out += decimalSeparator + fp;
    return out;
}

// Takes the text as it is, with no cleaning and no check against maxLength_.
void NumEditLogic::setText(const QString& text) {
    text_ = text;
    caret_ = int(text_.size());
    selLength_ = 0;
}

void NumEditLogic::setCaret(int pos) {
    // The clamp keeps caret_ a valid index, which the remove() and insert() calls elsewhere rely
    // on.
    caret_ = std::clamp(pos, 0, int(text_.size()));
    selLength_ = 0;
}

// caret_ doubles as the start of the selection, and the length is cut to what follows it: in a
// text of 5, start 3 and length 9 become 3 and 2.
void NumEditLogic::setSelection(int start, int length) {
    caret_ = std::clamp(start, 0, int(text_.size()));
    selLength_ = std::clamp(length, 0, int(text_.size()) - caret_);
}

// Decimals that are dropped do not come back: "1,50" set to 0 places becomes "2", and set to 2
// again it becomes "2,00".
void NumEditLogic::setDecimals(int d) {
    const Decimal v = value();
    decimals_ = std::clamp(d, 0, 255);
    setValue(v);
}

void NumEditLogic::setValue(const Decimal& v) {
    setText(formatValue(v, decimals_, decimal_, thousands_, false));
}

// First step of keyPress(). A refused key leaves c null. Enter (13) and Escape (27), which the
// widget passes on like characters, are refused here unless OnKeyPress cleared them before.
bool NumEditLogic::FilterKey(QChar& c) {
    // Comma and point both stand for the decimal separator, whichever of the two the number format
    // uses.
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) c = decimal_;
    bool accepted = isAsciiDigit(c) || c == QLatin1Char('-') || c == decimal_ || c == kBackspace ||
                    isClipboardKey(c);
    // Nothing may be typed in front of the minus sign.
    if (accepted && c != QLatin1Char('-') && value().isNegative() && caret_ == 0 && selLength_ == 0)
        accepted = false;
    if (accepted && c == decimal_ && decimals_ == 0) accepted = false;
    if (!accepted) c = QChar();
    return accepted;
}

// The minus key switches the sign wherever the caret is, instead of being typed. When the whole
// text is selected, which is also true of an empty text, the minus is left in c and typed as a
// character, starting a new number. A value of zero stays as it is and the key is swallowed.
void NumEditLogic::ToggleSign(QChar& c) {
    if (c != QLatin1Char('-') || wholeTextSelected()) return;
    const int p = caret_;
    const int n = int(text_.size());
    const Decimal v = value();
    if (v > Decimal())
        text_.prepend(QLatin1Char('-'));
    else if (v.isNegative())
        text_.remove(0, 1);
    // The caret stays beside the same digit: in "12" position 1 becomes 2 in "-12". With the caret
    // at 0, removing the minus gives -1, which setCaret() clamps to 0.
    setCaret(p + int(text_.size()) - n);
    c = QChar();
}

void NumEditLogic::GoToDecimals(QChar& c) {
    if (c != decimal_) return;
    // Counted from 1, k is also the caret position just after the separator: in "12,34" it is 3.
    const int k = int(text_.indexOf(decimal_)) + 1;  // from 1; 0 when absent
    if (k > 0 && !wholeTextSelected()) {
        // A separator is there already, so the key just jumps behind it and nothing is inserted.
        setCaret(k);
        c = QChar();
    } else if (!wholeTextSelected() && caret_ + decimals_ < int(text_.size())) {
        // With no separator yet, the text is cut so that no more than decimals_ characters follow
        // the caret. "12345" with the caret at 1 and 2 decimals becomes "123"; c is kept, and its
        // later insertion gives "1,23".
        const int p = caret_;
        text_.truncate(p + decimals_);
        setCaret(p);
    }
}

// Acts when the caret is in a decimal part that is already full and nothing is selected. A
// selection passes, because the typed character replaces it.
bool NumEditLogic::LimitDecimals(QChar& c) {
    if (c.isNull() || c == kBackspace) return true;
    const int k = int(text_.indexOf(decimal_)) + 1;
    const int n = int(text_.size());
    if (k > 0 && caret_ >= k && n - k >= decimals_ && selLength_ == 0) {
        if (caret_ < n) {
            // Dropping the last digit makes room for the new one: "12,34" with the caret at 3 and
            // a typed 9 becomes "12,3" and then "12,93".
            text_.chop(1);  // typing over the decimal part
        } else {
            c = QChar();
            return false;
        }
    }
    return true;
}

// The steps run in a fixed order and share c: one that has dealt with the key sets c to null, and
// what follows then does nothing. FilterKey() must be first, since it turns comma and point into
// the separator that the later steps compare with.
NumEditLogic::KeyResult NumEditLogic::keyPress(QChar c) {
    KeyResult r;
    if (c.isNull()) return r;
    if (!FilterKey(c)) {
        r.beep = true;
        return r;
    }
    ToggleSign(c);
    GoToDecimals(c);
    // The clipboard keys are left to their own rules (a paste is cleaned as a whole).
    if (!c.isNull() && !isClipboardKey(c) && !LimitDecimals(c)) {
        r.beep = true;
        return r;
    }
    // The key was used up by a sign change or a jump to the decimals; the text or caret has been
    // changed and there is no reason to beep.
    if (c.isNull()) return r;
    if (c == kCopy) {
        r.action = Action::Copy;
    } else if (c == kCut) {
        r.action = Action::Cut;
    } else if (c == kPaste) {
        r.action = Action::Paste;
    } else if (c == kBackspace) {
        if (selLength_ > 0) {
            text_.remove(caret_, selLength_);
            // The position stays the same; the call is needed because it clears selLength_.
            setCaret(caret_);
        } else if (caret_ > 0) {
            text_.remove(caret_ - 1, 1);
            setCaret(caret_ - 1);
        }
    } else {
        insertText(QString(c));
    }
    return r;
}

// Works on a copy, so an insertion that would pass maxLength_ leaves text and selection untouched,
// without a beep. The selection is removed before the length is measured, so a full text can still
// have characters replaced.
void NumEditLogic::insertText(const QString& s) {
    QString t = text_;
    t.remove(caret_, selLength_);
    if (t.size() + s.size() > maxLength_) return;
    t.insert(caret_, s);
    const int p = caret_ + int(s.size());
    text_ = t;
    setCaret(p);
}

// Surplus decimals are cut, not rounded: with 2 places "1.234,567" becomes "1234,56".
QString NumEditLogic::clean(const QString& s, bool negative) const {
    QString out;
    bool separator = false;
    int decimals = 0;
    for (QChar c : s) {
        if (isAsciiDigit(c)) {
            if (!separator) {
                out += c;
            } else if (decimals < decimals_) {
                out += c;
                ++decimals;
            }
        } else if (c == decimal_ && !separator) {
            // Set even when decimals_ is 0, so the digits behind the separator are dropped too:
            // "12,75" gives "12" and not "1275".
            separator = true;
            if (decimals_ > 0) out += c;
        }
    }
    // A minus with nothing behind it is not kept.
    if (negative && !out.isEmpty()) out.prepend(QLatin1Char('-'));
    return out.left(maxLength_);
}

void NumEditLogic::paste(const QString& clip) {
    const QString before = text_.left(caret_);
    const QString after = text_.mid(caret_ + selLength_);
    const QString joined = before + clip + after;
    // Negative when a minus sign comes before the first digit ("R$ -1.234,56" included).
    bool negative = false;
    for (QChar c : joined) {
        if (isAsciiDigit(c)) break;
        if (c == QLatin1Char('-')) {
            negative = true;
            break;
        }
    }
    const QString result = clean(joined, negative);
    // Cleaning the part up to the end of the pasted text tells where the caret belongs. Pasting
    // "R$ 2" after the 1 of "1,50" gives "12,50", and "1R$ 2" cleans to "12", so the caret goes to
    // 2.
    const int caret = std::min(int(clean(before + clip, negative).size()), int(result.size()));
    text_ = result;
    setCaret(caret);
}

// ---------------------------------------------------------------------------------------------
// TNumEdit

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Dropped text would enter the edit without passing through clean().
    setAcceptDrops(false);
}

// The text must be loaded before the caret or selection, because setText() moves the caret to the
// end and clears the selection.
NumEditLogic TNumEdit::logic() const {
    NumEditLogic l = NumEditLogic::forDefaultLocale(decimals_);
    l.setComponentName(objectName());
    l.setMaxLength(maxLength());
    l.setText(text());
    if (hasSelectedText())
        l.setSelection(selectionStart(), int(selectedText().size()));
    else
        l.setCaret(cursorPosition());
    return l;
}

// QLineEdit::setText() moves the cursor to the end and clears selection and undo history, so it is
// called only for a real change and before the caret is placed. A change made this way emits
// textChanged but not textEdited.
void TNumEdit::apply(const NumEditLogic& l) {
    if (l.text() != text()) QLineEdit::setText(l.text());
    if (l.selectionLength() > 0)
        setSelection(l.caret(), l.selectionLength());
    else
        setCursorPosition(l.caret());
}

void TNumEdit::beep() {
    QApplication::beep();
    emit beeped();
}

Decimal TNumEdit::Value() const {
    return logic().value();
}

// The text holds the value rounded to the current decimals, so Value() afterwards returns the
// rounded number.
void TNumEdit::setValue(const Decimal& v) {
    NumEditLogic l = logic();
    l.setValue(v);
    QLineEdit::setText(l.text());
    if (hasFocus()) selectAll();
    update();
}

void TNumEdit::setDecimals(int d) {
    const Decimal v = Value();
    decimals_ = std::clamp(d, 0, 255);
    setValue(v);
}

void TNumEdit::setAlignment(Qt::Alignment a) {
    if (a == QLineEdit::alignment()) return;
    QLineEdit::setAlignment(a);
    if (hasFocus()) selectAll();
}

void TNumEdit::setShowSeparator(bool on) {
    if (on == showSeparator_) return;
    showSeparator_ = on;
    // A repaint is enough: thousands separators exist only in the painted text, not in text().
    update();
}

// Both bounds are part of the range. As the test for "no range" needs both at zero, a range such
// as -10 to 0 is still checked.
bool TNumEdit::CheckValueRange() const {
    if (minValue_.isZero() && maxValue_.isZero()) return true;
    const Decimal v = Value();
    return minValue_ <= v && v <= maxValue_;
}

QString TNumEdit::formattedText() const {
    return logic().displayText(showSeparator_);
}

void TNumEdit::typeChar(QChar c) {
    platform::guard(this, [&] {
        if (OnKeyPress) OnKeyPress(this, c);
        // The handler cleared the character: the key is dropped without a beep.
        if (c.isNull()) return;
        NumEditLogic l = logic();
        const auto r = l.keyPress(c);
        if (r.beep) beep();
        switch (r.action) {
            case NumEditLogic::Action::Copy:
                // Copy and cut work on the edit's own text and selection, so they return before
                // apply(), which would write the older state in l back over a cut.
                copy();
                return;
            case NumEditLogic::Action::Cut:
                cut();
                return;
            case NumEditLogic::Action::Paste:
                l.paste(QGuiApplication::clipboard()->text());
                break;
            case NumEditLogic::Action::None:
                break;
        }
        apply(l);
    });
}

// Shared by the context menu and the middle mouse button. The read-only test is needed here
// because the mouse path does not make it.
void TNumEdit::pasteFrom(const QString& clip) {
    if (isReadOnly()) return;
    NumEditLogic l = logic();
    l.paste(clip);
    apply(l);
}

// Translates key events into the single characters that typeChar() understands; what has no
// character stays with QLineEdit.
void TNumEdit::keyPressEvent(QKeyEvent* e) {
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar c;
    // The clipboard shortcuts become control characters, so that OnKeyPress sees them too and a
    // paste is cleaned.
    if (e->matches(QKeySequence::Copy)) {
        c = NumEditLogic::kCopy;
    } else if (e->matches(QKeySequence::Paste)) {
        c = NumEditLogic::kPaste;
    } else if (e->matches(QKeySequence::Cut)) {
        c = NumEditLogic::kCut;
    } else if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) {
        // Other shortcuts (select all, undo, word moves) keep the edit's own behaviour.
        QLineEdit::keyPressEvent(e);
        return;
    } else {
        switch (e->key()) {
            case Qt::Key_Backspace:
                c = NumEditLogic::kBackspace;
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter and Escape go to typeChar() and not to QLineEdit, so returnPressed is not
                // emitted, and the accepted event does not travel on to the dialog.
                c = QChar(13);
                break;
            case Qt::Key_Escape:
                c = QChar(27);
                break;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Delete:
                QLineEdit::keyPressEvent(e);
                return;
            default:
                if (e->text().isEmpty()) {  // navigation and other keys without a character
                    QLineEdit::keyPressEvent(e);
                    return;
                }
                c = e->text().at(0);
        }
    }
    e->accept();
    typeChar(c);
}

// The base class is not called, so text still being composed is not drawn in the field; it arrives
// once committed.
void TNumEdit::inputMethodEvent(QInputMethodEvent* e) {
    // Composed text goes through the same key rules, one character at a time.
    const QString commit = e->commitString();
    e->accept();
    for (QChar c : commit) typeChar(c);
}

void TNumEdit::focusInEvent(QFocusEvent* e) {
    const auto reason = e->reason();
    // A closed popup or a switch back to the window is not a new entry: half-typed text must stay
    // and entered() must not fire.
    if (refocusing_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusInEvent(e);
        if (refocusing_) selectAll();
        return;
    }
    // Normalise pasted or partly typed text.
    NumEditLogic l = logic();
    // Brings the text into its fixed form: with 2 decimals "5" becomes "5,00".
    l.setValue(l.value());
    if (l.text() != text()) QLineEdit::setText(l.text());
    QLineEdit::focusInEvent(e);
    platform::guard(this, [&] { emit entered(); });
    // Comes after entered(), whose handlers may have put in another text.
    selectAll();
    // On a mouse entry the press event is still to come and would undo the selection by placing
    // the caret; mousePressEvent() uses this flag to select again.
    selectOnClick_ = reason == Qt::MouseFocusReason;
}

// Checks the range on a real exit only. A popup, a change of window or a field being hidden must
// not be held back by a bad value.
void TNumEdit::focusOutEvent(QFocusEvent* e) {
    const auto reason = e->reason();
    if (refocusing_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
        !isVisible() || !window()->isVisible()) {
        QLineEdit::focusOutEvent(e);
        return;
    }
    selectOnClick_ = false;
    if (CheckValueRange()) {
        update();
        QLineEdit::focusOutEvent(e);
        platform::guard(this, [&] { emit exited(); });
        return;
    }
    if (OnOutOfRange)
        platform::guard(this, [&] { OnOutOfRange(this); });
    else
        beep();
    selectAll();
    // While the flag is set, the focus events caused by setFocus() skip the normalising, the range
    // check and the entered() signal. Without it the return would count as a new entry.
    refocusing_ = true;
    setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
    selectAll();
}

void TNumEdit::mousePressEvent(QMouseEvent* e) {
    const bool selectAfter = selectOnClick_ && e->button() == Qt::LeftButton;
    // Cleared on the first press of any button, so a second click places the caret as usual.
    selectOnClick_ = false;
    QLineEdit::mousePressEvent(e);
    if (selectAfter) selectAll();
}

void TNumEdit::mouseReleaseEvent(QMouseEvent* e) {
    QClipboard* cb = QGuiApplication::clipboard();
    // Where the platform has a mouse selection, QLineEdit would paste it uncleaned; pasteFrom()
    // takes its place.
    if (e->button() == Qt::MiddleButton && cb->supportsSelection()) {
        pasteFrom(cb->text(QClipboard::Selection));
        e->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

QMenu* TNumEdit::createContextMenu() {
    // Our own menu, so that a paste goes through the same cleaning as Ctrl+V (the standard
    // menu pastes straight into the edit). Texts through Qt's own translations.
    auto* menu = new QMenu(this);
    // Looks the captions up in the "QLineEdit" context, where Qt's own translations keep them.
    auto tr = [](const char* t) { return QCoreApplication::translate("QLineEdit", t); };
    const bool editable = !isReadOnly();
    QAction* a = menu->addAction(tr("Cu&t"), this, [this] { cut(); });
    a->setObjectName(QStringLiteral("edit-cut"));
    // With an echo mode other than Normal the text is masked, so it must not reach the clipboard.
    a->setEnabled(editable && hasSelectedText() && echoMode() == Normal);
    a = menu->addAction(tr("&Copy"), this, [this] { copy(); });
    a->setObjectName(QStringLiteral("edit-copy"));
    a->setEnabled(hasSelectedText() && echoMode() == Normal);
    a = menu->addAction(tr("&Paste"), this,
                        [this] { pasteFrom(QGuiApplication::clipboard()->text()); });
    a->setObjectName(QStringLiteral("edit-paste"));
    a->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    a = menu->addAction(tr("Delete"), this, [this] { del(); });
    a->setObjectName(QStringLiteral("edit-delete"));
    a->setEnabled(editable && hasSelectedText());
    menu->addSeparator();
    a = menu->addAction(tr("Select All"), this, [this] { selectAll(); });
    a->setObjectName(QStringLiteral("select-all"));
    a->setEnabled(!text().isEmpty());
    return menu;
}

void TNumEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu* menu = createContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

// With the focus, the edit draws its text as typed. Without it, the panel is drawn by the style
// and formattedText() goes on top, leaving text() unchanged.
void TNumEdit::paintEvent(QPaintEvent* e) {
    if (hasFocus()) {
        QLineEdit::paintEvent(e);
        return;
    }
    QPainter p(this);
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
    // The same inner rectangle and margins as the edit's own text.
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this);
    r = r.marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    p.setPen(palette().color(group, QPalette::Text));
    p.setClipRect(r);
    // Only the horizontal part of the alignment is used, mirrored for right-to-left layouts;
    // vertically the text is centred.
    const Qt::Alignment h = QStyle::visualAlignment(layoutDirection(), QLineEdit::alignment()) &
                            Qt::AlignHorizontal_Mask;
    p.drawText(r, int(h | Qt::AlignVCenter), formattedText());
}

}  // namespace fluxo::forms
