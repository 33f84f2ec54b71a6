#pragma once

// TNumEdit: a single-line edit for numbers (money with a fixed number of decimals, or whole
// counts). It filters the typed keys, keeps the decimal part within Decimals places, lets the
// minus key switch the sign, checks an optional range when the focus leaves it and, while not
// focused, shows its value formatted with thousands separators.
//
// The key and text rules live in NumEditLogic, a plain value class that works on a text, a
// caret and a selection; the widget copies its state into one, lets it decide, and copies the
// result back.
//
// The value is exact (core::Decimal, the library's money type): the text's digits
// become the value and the value's digits become the text, with no binary floating point in
// between.

#include <QChar>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "core/Decimal.h"

class QMenu;

namespace fluxo::forms {

using core::Decimal;

class NumEditLogic {
  public:
    // What a processed key leaves for the widget to finish (the clipboard lives there).
    enum class Action { None, Copy, Cut, Paste };
    struct KeyResult {
        bool beep = false;  // the key (or part of its processing) was refused
        Action action = Action::None;
    };

    static constexpr QChar kBackspace = QChar(8);
    static constexpr QChar kCopy = QChar(3);
    static constexpr QChar kPaste = QChar(22);
    static constexpr QChar kCut = QChar(24);

    NumEditLogic(int decimals = 2, QChar decimalSeparator = QLatin1Char(','),
                 QChar thousandsSeparator = QLatin1Char('.'));

    // Separators of the library's number format (core::formatLocale).
    static NumEditLogic forDefaultLocale(int decimals = 2);

    // Text to value: digits and the first decimal separator count, everything else is skipped;
    // a leading minus makes the value negative; a text equal to componentName reads as 0.
    // Exact up to 28 integer digits and eight decimals (further decimals are rounded half away
    // from zero); a longer whole part reads as the largest value held, Decimal::max().
    static Decimal parseText(const QString& text, QChar decimalSeparator,
                             const QString& componentName = QString());
    // Value to text with `decimals` places rounded half away from zero (1.005 gives 1,01),
    // grouped with the thousands separator when asked.
    static QString formatValue(const Decimal& v, int decimals, QChar decimalSeparator,
                               QChar thousandsSeparator, bool withSeparators);

    // State.
    const QString& text() const { return text_; }
    int caret() const { return caret_; }  // the selection's start when something is selected
    int selectionStart() const { return selLength_ > 0 ? caret_ : -1; }
    int selectionLength() const { return selLength_; }
    void setText(const QString& text);  // caret to the end, nothing selected
    void setCaret(int pos);             // clears the selection
    void setSelection(int start, int length);
    void selectAll() { setSelection(0, int(text_.size())); }
    bool wholeTextSelected() const { return selLength_ == int(text_.size()); }

    int decimals() const { return decimals_; }
    void setDecimals(int d);  // rewrites the text rounded to the new number of places
    QChar decimalSeparator() const { return decimal_; }
    QChar thousandsSeparator() const { return thousands_; }
    void setComponentName(const QString& n) { name_ = n; }
    void setMaxLength(int n) { maxLength_ = n; }

    Decimal value() const { return parseText(text_, decimal_, name_); }
    void setValue(const Decimal& v);  // fixed text without thousands separators; caret to end
    QString displayText(bool withSeparators) const {
        return formatValue(value(), decimals_, decimal_, thousands_, withSeparators);
    }

    // One typed character through the whole rule chain, including the edit's own insertion
    // (or Backspace). Clipboard keys come back as an action for the caller.
    KeyResult keyPress(QChar c);

    // The steps of keyPress, each working on c in place (0 = nothing left to type).
    bool FilterKey(QChar& c);  // false when refused (beep)
    void ToggleSign(QChar& c);
    void GoToDecimals(QChar& c);
    bool LimitDecimals(QChar& c);  // false when refused (beep)

    // Inserts clipboard text at the caret (replacing the selection) and cleans the result: only
    // digits, a leading minus and one decimal separator stay, the decimal part is cut to
    // Decimals places (dropped when Decimals is 0). Never yields more decimals than Decimals.
    void paste(const QString& clip);

  private:
    QString clean(const QString& s, bool negative) const;
    void insertText(const QString& s);

    QString text_;
    int caret_ = 0;
    int selLength_ = 0;
    int decimals_ = 2;
    QChar decimal_;
    QChar thousands_;
    QString name_;
    int maxLength_ = 32767;
};

class TNumEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TNumEdit(QWidget* parent = nullptr);

    Decimal Value() const;
    void setValue(const Decimal& v);
    void setValue(double) = delete;  // amounts are exact: Decimal::fromText, fromInteger

    int Decimals() const { return decimals_; }
    void setDecimals(int d);

    Qt::Alignment Alignment() const { return QLineEdit::alignment(); }
    void setAlignment(Qt::Alignment a);  // hides QLineEdit's: also selects all when focused

    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool on);

    Decimal MinValue() const { return minValue_; }
    Decimal MaxValue() const { return maxValue_; }
    void setMinValue(const Decimal& v) { minValue_ = v; }
    void setMaxValue(const Decimal& v) { maxValue_ = v; }

    // Range check of the focus exit: both bounds 0 means no range.
    bool CheckValueRange() const;

    // The text shown while the control does not have the focus.
    QString formattedText() const;

    // Called with the control when the focus leaves it out of range (a beep when unset).
    std::function<void(TNumEdit*)> OnOutOfRange;
    // Sees every typed character first and may change it or clear it (QChar() = nothing).
    std::function<void(TNumEdit*, QChar&)> OnKeyPress;

    // The control's context menu (cut, copy, paste through the cleaning above, delete, select
    // all); the caller owns it.
    QMenu* createContextMenu();

    // The logic loaded with this control's state (text, caret, selection, settings).
    NumEditLogic logic() const;

  signals:
    void entered();  // focus came in (after the text was normalised)
    void exited();   // focus left with the value in range
    void beeped();   // a key or value was refused (the beep was sounded)

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

  private:
    void apply(const NumEditLogic& l);
    void beep();
    void typeChar(QChar c);
    void pasteFrom(const QString& clip);

    int decimals_ = 2;
    bool showSeparator_ = true;
    Decimal minValue_;
    Decimal maxValue_;
    bool selectOnClick_ = false;
    bool refocusing_ = false;
};

}  // namespace fluxo::forms
