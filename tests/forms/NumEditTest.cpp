/*
 * Checks a decimal edit control first through its static parse and format functions, then through
 * the real widget. The function tests run tables and pass the separators in, so they need no
 * window and no locale, while the widget tests expect a comma as decimal separator. The fixture
 * shows the control above a plain line edit, so that focus has somewhere to go, and starts with
 * the control focused. From there the tests put a raw text and caret in place, send key, mouse,
 * clipboard or focus events, and compare text, caret, selection and signal counts. Expected
 * amounts are written as strings and turned into exact decimals, never passing through a double.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "forms/NumEdit.h"
#include "support/Dinheiro.h"

using fluxo::core::Decimal;
using fluxo::forms::NumEditLogic;
using fluxo::forms::TNumEdit;
using fluxo::test::dinheiro;

namespace {

// ---- text to value and value to text -----------------------------------------------------

struct ParseCase {
    // The text is UTF-8 as a user could type or paste it, with a comma for decimals. The value is
    // the same amount with a full stop, as dinheiro reads it.
    const char* text;
    const char* value;
};

// Parsing filters instead of rejecting. The first comma splits the number and later ones are
// dropped, so "1,2,3" reads as 1.23. A minus counts only as the very first character: "12-5" is
// 125 and " -3" is 3, because the space stands in front of it.
TEST(NumEditParse, ReadsDigitsFirstSeparatorAndLeadingMinus) {
    const ParseCase cases[] = {
        {"1.234,56", "1234.56"},
        {"-12,5", "-12.5"},
        {"12-5", "125"},
        {"-", "0"},
        {"", "0"},
        {",5", "0.5"},
        {"1,2,3", "1.23"},
        {"R$ 7,25", "7.25"},
        {"-0,00", "0"},
        {"abc", "0"},
        {"--3", "-3"},
        {" -3", "3"},
        // exact where a double is not: 17 and more significant digits, the cent of a large sum
        {"12.345.678.901.234.567,89", "12345678901234567.89"},
        {"99999999999999,99", "99999999999999.99"},
        {"-0,01", "-0.01"},
        {"0,30", "0.3"},
        {"0000000000000000000000000000001,5", "1.5"},  // leading zeros are no digits held
        // 28 whole digits are held; a longer whole part reads as the largest value held
        {"9999999999999999999999999999,5", "9999999999999999999999999999.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumEditLogic::parseText(QString::fromUtf8(c.text), ','), dinheiro(c.value))
            << c.text;
    // A control created in code shows its own name until it gets a value.
    EXPECT_EQ(NumEditLogic::parseText("NumEdit1", ',', "NumEdit1"), Decimal());
    // Without the name as third argument the same text is filtered like any other, and the digit
    // left over gives 1.
    EXPECT_EQ(NumEditLogic::parseText("NumEdit1", ','), dinheiro("1"));
    EXPECT_EQ(NumEditLogic::parseText(QString(400, '9'), ','), Decimal::max());
    // 29 nines are one digit more than fits. The sign survives the clamping, so the result is the
    // negative limit.
    EXPECT_EQ(NumEditLogic::parseText("-" + QString(29, '9'), ','), -Decimal::max());
}

// One value with the places and grouping asked for, and the exact text expected.
struct FormatCase {
    const char* value;
    int decimals;
    bool separators;
    const char* text;
};

// The inputs are exact decimals, so 1.005 is a true tie and gives 1,01; as a double it would lie
// just below the tie and give 1,00. Rounding has to come before grouping: 999.995 carries into a
// fourth whole digit, and only then is there a thousand to separate.
TEST(NumEditFormat, RoundsHalfAwayFromZeroAndGroupsThousands) {
    const FormatCase cases[] = {
        {"1234.5", 2, false, "1234,50"},
        {"0.125", 2, false, "0,13"},
        {"-0.125", 2, false, "-0,13"},
        {"1.005", 2, false, "1,01"},
        {"999.995", 2, true, "1.000,00"},
        {"1234567.891", 2, true, "1.234.567,89"},
        {"1234567.891", 2, false, "1234567,89"},
        {"-1234567.5", 0, true, "-1.234.568"},
        {"2.5", 0, false, "3"},
        {"-0.001", 2, false, "0,00"},  // no negative zero
        {"123", 2, true, "123,00"},
        {"0", 3, true, "0,000"},
        {"12345678901234567.89", 2, true, "12.345.678.901.234.567,89"},
        {"-99999999999999.99", 2, false, "-99999999999999,99"},
        {"0.12345678", 10, false, "0,1234567800"},  // places beyond the value's own are zeros
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumEditLogic::formatValue(dinheiro(c.value), c.decimals, ',', '.', c.separators),
                  QString::fromUtf8(c.text))
            << c.value << " with " << c.decimals;
}

TEST(NumEditValue, WriteRoundsAndReadBackGivesTheRoundedNumber) {
    // A control without parent or window is enough here. It starts with two places, which the
    // first expectations rely on.
    TNumEdit e;
    e.setValue(dinheiro("0.125"));
    EXPECT_EQ(e.text(), "0,13");
    EXPECT_EQ(e.Value(), dinheiro("0.13"));
    e.setValue(dinheiro("-0.125"));
    EXPECT_EQ(e.text(), "-0,13");
    EXPECT_EQ(e.Value(), dinheiro("-0.13"));
    // Changing the number of places rewrites the text rounded to them.
    e.setDecimals(3);
    // The text is what holds the value: -0.125 was already cut to -0,13, so a third place adds a
    // zero and does not bring back -0,125.
    EXPECT_EQ(e.text(), "-0,130");
    e.setValue(dinheiro("1.2345"));
    e.setDecimals(0);
    EXPECT_EQ(e.text(), "1");
    // The unfocused display uses the process's locale (pt_BR in the tests).
    e.setDecimals(2);
    e.setValue(dinheiro("1234567.891"));
    EXPECT_EQ(e.formattedText(), "1.234.567,89");
    // This drops only the thousands separators; the decimal comma and the two places stay.
    e.setShowSeparator(false);
    EXPECT_EQ(e.formattedText(), "1234567,89");
    // Amounts a double does not hold come back to the cent, written and read.
    e.setShowSeparator(true);
    for (const char* v : {"12345678901234567.89", "99999999999999.99", "-0.01"}) {
        e.setValue(dinheiro(v));
        EXPECT_EQ(e.Value(), dinheiro(v)) << v;
    }
    e.setValue(dinheiro("0.1") + dinheiro("0.2"));
    EXPECT_EQ(e.text(), "0,30");
    EXPECT_EQ(e.Value(), dinheiro("0.3"));
}

// ---- typing into the real control ----------------------------------------------------------

class NumEditWindow : public ::testing::Test {
  protected:
    // Qt gives keyboard focus only to a widget in the active window, hence the wait before
    // setFocus. A failed ASSERT here keeps the test body from running. Both edits are children of
    // the window, which deletes them, so the raw pointers need no cleanup.
    void SetUp() override {
        auto* l = new QVBoxLayout(&window);
        edit = new TNumEdit(&window);
        edit->setObjectName("NumEdit1");
        other = new QLineEdit(&window);
        other->setObjectName("other");
        l->addWidget(edit);
        l->addWidget(other);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
    }
    // Puts a text with the caret (selLen 0) or a selection into the focused control.
    void prepare(const QString& text, int caret, int selLen = 0) {
        // The qualified call uses QLineEdit's own setText, so the text arrives exactly as given:
        // "5" stays "5" and is not filled up to "5,00". It also drops an earlier selection.
        edit->QLineEdit::setText(text);
        if (selLen > 0)
            edit->setSelection(caret, selLen);
        else
            edit->setCursorPosition(caret);
    }

    QWidget window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

// One run of keys on a prepared text. The beeps are counted over the whole run, so four refused
// keys in one string expect 4.
struct KeyCase {
    const char* name;
    int decimals;
    const char* text;
    int caret;         // -1: the whole text selected
    const char* keys;  // '\b' is Backspace, '\r' Enter, '\x1b' Escape
    const char* result;
    int caretAfter;
    int beeps;
};

// Two rows worth tracing: a comma typed at caret 1 of "12345" would give "1,2345", which is cut to
// "1,23" with the caret at 2. In "12,34" the comma already exists, so the text stays and the caret
// moves to 3, just behind it.
TEST_F(NumEditWindow, KeyRules) {
    const KeyCase cases[] = {
        {"minus on zero does nothing", 2, "0,00", 4, "-", "0,00", 4, 0},
        {"minus over a whole selection then 5", 2, "0,00", -1, "-5", "-5", 2, 0},
        {"minus toggles and keeps the caret after the digit", 2, "5", 1, "-", "-5", 2, 0},
        {"second minus removes the sign", 2, "-5", 2, "-", "5", 1, 0},
        {"minus in the middle of a number", 2, "123,45", 2, "-", "-123,45", 3, 0},
        {"nothing in front of the minus sign", 2, "-5", 0, "3", "-5", 0, 1},
        {"comma and two decimals", 2, "1234", 4, ",56", "1234,56", 7, 0},
        {"a third decimal at the end beeps", 2, "1234,56", 7, "7", "1234,56", 7, 1},
        {"typing over the decimal part", 2, "1234,56", 6, "7", "1234,57", 7, 0},
        {"full stop becomes a comma", 2, "12", 2, ".", "12,", 3, 0},
        {"comma refused without decimals", 0, "12", 2, ",", "12", 2, 1},
        {"full stop refused without decimals", 0, "12", 2, ".", "12", 2, 1},
        {"backspace removes one digit", 2, "12,34", 4, "\b", "12,4", 3, 0},
        {"comma jumps behind the existing one", 2, "12,34", 1, ",", "12,34", 3, 0},
        {"comma cuts what would be too many decimals", 2, "12345", 1, ",", "1,23", 2, 0},
        {"letters, Enter and Escape beep", 2, "12", 2, "a\r\x1b ", "12", 2, 4},
        {"digits replace a whole selection", 2, "99,00", -1, "42", "42", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The places must be set before the text, because changing them rewrites the text and
        // would spoil the prepared one.
        edit->setDecimals(c.decimals);
        const QString text = QString::fromUtf8(c.text);
        prepare(text, c.caret < 0 ? 0 : c.caret, c.caret < 0 ? int(text.size()) : 0);
        // Created after the preparation and anew for every row, so it counts only beeps caused by
        // the keys below.
        QSignalSpy beeps(edit, &TNumEdit::beeped);
        for (const char* k = c.keys; *k; ++k) {
            switch (*k) {
                case '\b':
                    QTest::keyClick(edit, Qt::Key_Backspace);
                    break;
                case '\r':
                    QTest::keyClick(edit, Qt::Key_Return);
                    break;
                case '\x1b':
                    QTest::keyClick(edit, Qt::Key_Escape);
                    break;
                default:
                    QTest::keyClick(edit, *k);
            }
        }
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.result));
        EXPECT_EQ(edit->cursorPosition(), c.caretAfter);
        EXPECT_EQ(beeps.count(), c.beeps);
    }
}

TEST_F(NumEditWindow, PasteIsCleanedAndNeverExceedsTheDecimals) {
    // A clipboard text pasted at a caret position, with the whole resulting text expected.
    struct PasteCase {
        int decimals;
        const char* text;
        int caret;
        const char* clip;
        const char* result;
    };
    // The limit applies to the joined text, not to the clip alone: "999" behind "1,5" makes
    // "1,5999" and is cut to "1,59". With no places "12,5" is cut at the comma and gives 12, not
    // 125. Unlike in parsing, a minus behind "R$ " is kept.
    const PasteCase cases[] = {
        {2, "", 0, "1.234,5678", "1234,56"},
        {2, "", 0, "R$ -1.234,56", "-1234,56"},
        {2, "", 0, "abc", ""},
        {0, "", 0, "12,5", "12"},
        {2, "1,5", 3, "999", "1,59"},
        {2, "7", 0, "3,1", "3,17"},  // the 7 behind the pasted comma becomes a decimal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        edit->setDecimals(c.decimals);
        prepare(QString::fromUtf8(c.text), c.caret);
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.clip));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.result));
    }

    // The context menu's paste is cleaned the same way.
    edit->setDecimals(2);
    prepare("", 0);
    QGuiApplication::clipboard()->setText("1.234,5678");
    // The caller owns the menu. Its paste action is found by object name, which does not depend on
    // the language of the label, and triggering it needs no open menu.
    std::unique_ptr<QMenu> menu(edit->createContextMenu());
    QAction* paste = menu->findChild<QAction*>("edit-paste");
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    EXPECT_EQ(edit->text(), "1234,56");

    // Whatever the clipboard holds, the text keeps at most Decimals places.
    QRandomGenerator rng(42);
    // Mixes digits with separators, signs, letters, line breaks and a non-ASCII character. The
    // generator has a fixed seed, so a failing round comes back on the next run.
    const QString alphabet = QStringLiteral("0123456789,.- aZ\n\t€");
    for (int i = 0; i < 300; ++i) {
        const int decimals = int(rng.bounded(4));
        edit->setDecimals(decimals);
        QString clip;
        for (int n = int(rng.bounded(30)); n > 0; --n)
            clip += alphabet[int(rng.bounded(alphabet.size()))];
        // The text left by the round before is kept, so pastes pile up on each other. The upper
        // bound of bounded is exclusive; the added 1 lets the caret also stand behind the last
        // character.
        prepare(edit->text(), int(rng.bounded(int(edit->text().size()) + 1)));
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        const QString t = edit->text();
        const int sep = int(t.indexOf(','));
        // Counts the characters behind the first comma: "1234,56" has 7 characters with the comma
        // at index 4, so 7 - 4 - 1 = 2.
        const int places = sep < 0 ? 0 : int(t.size()) - sep - 1;
        ASSERT_LE(places, decimals) << qPrintable(clip) << " gave " << qPrintable(t);
        ASSERT_LE(t.count(','), 1);
    }
}

TEST_F(NumEditWindow, FocusEntryNormalisesAndSelectsAll) {
    other->setFocus();
    // Set while the other edit has the focus, so the unpadded text is still there when the control
    // is entered. Tab from the last widget wraps round to the first.
    edit->QLineEdit::setText("12,5");
    QSignalSpy entered(edit, &TNumEdit::entered);
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), "12,50");
    EXPECT_EQ(edit->selectedText(), "12,50");
    EXPECT_EQ(entered.count(), 1);
}

TEST_F(NumEditWindow, LeavingOutOfRangeKeepsTheFocus) {
    edit->setMinValue(dinheiro("1"));
    edit->setMaxValue(dinheiro("10"));
    int outOfRange = 0;
    // The handler refers to locals of this test while the control lives as long as the fixture. It
    // is cleared further down, before those locals go.
    edit->OnOutOfRange = [&](TNumEdit* sender) {
        EXPECT_EQ(sender, edit);
        ++outOfRange;
    };
    // Counts completed exits only: a refused one leaves it at 0.
    QSignalSpy exited(edit, &TNumEdit::exited);

    prepare("11", 2);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(edit->text(), "11");  // not rewritten
    EXPECT_EQ(edit->selectedText(), "11");
    EXPECT_EQ(exited.count(), 0);

    // The same through clearing the focus (what a toolbar search button does).
    edit->clearFocus();
    // Checked right after the call, with no event processing in between, so the control must have
    // taken the focus back by then.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(outOfRange, 2);

    // 10 equals the maximum, and the bounds are inclusive, so the focus may leave.
    prepare("10", 2);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exited.count(), 1);

    // Only MinValue set: every value above it is out of range (0 marks the unset bound).
    edit->OnOutOfRange = nullptr;
    edit->setMaxValue(Decimal());
    // Entering reformats the text and selects it, so the focus has to come before prepare.
    edit->setFocus();
    prepare("5", 1);
    // With no handler set, the refusal shows as a beep.
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(NumEditWindow, FirstClickSelectsAllLaterClicksPlaceTheCaret) {
    edit->setValue(dinheiro("1234.5"));
    // Takes the focus away so that the next click is the one that enters the control. A plain line
    // edit would place the caret on that click; here the selection must outlast it.
    other->setFocus();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 8, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "1234,50");
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 8, edit->height() / 2));
    EXPECT_FALSE(edit->hasSelectedText());
}

}  // namespace
