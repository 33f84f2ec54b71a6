/*
 * Pins down how exact decimals are read from text and how values become display text with a dot
 * between thousands and a comma before the decimals. Tables of cases run through formatValue and
 * the Decimal readers. The last test then sends one amount through formatValue, a laid-out report
 * page and the number edit under three process locales. It changes QLocale's process-wide default,
 * so it saves the old one first and puts it back as its last step.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include "core/Decimal.h"
#include "core/Format.h"
#include "forms/NumEdit.h"
#include "report/Report.h"

using namespace fluxo::core;
using namespace fluxo::report;

namespace {

// The text must parse, since the result is dereferenced unchecked; write "1.5", because "1,5"
// yields no value.
QVariant dec(const char* text) {
    return QVariant::fromValue(*Decimal::fromText(text));
}

TEST(Format, DisplayFormatsWithLocaleSeparators) {
    // The format strings use a comma for thousands and a dot for decimals, the reverse of the
    // printed text. The section after the semicolon serves negatives and carries its own minus.
    const QString money = "#,0.00;-#,0.00";
    const QString integer = "#,0;-#,0";
    struct Case {
        QVariant value;
        QString format;
        bool blank;
        QString expected;
    } cases[] = {
        {dec("1234.56"), money, false, "1.234,56"},
        {dec("-1234.56"), money, false, "-1.234,56"},
        {dec("0"), money, false, "0,00"},
        {dec("0"), money, true, ""},
        {dec("0.004"), money, true, "0,00"},    // not zero: printed, rounded
        {dec("-0.004"), money, false, "0,00"},  // rounds to zero: no minus
        {dec("2.345"), money, false, "2,35"},   // half away from zero
        {dec("-2.345"), money, false, "-2,35"},
        {dec("1234567890123.455"), money, false, "1.234.567.890.123,46"},
        {dec("999.995"), money, false, "1.000,00"},
        {QVariant(qlonglong(-1234567)), integer, false, "-1.234.567"},
        {dec("12.5"), integer, false, "13"},
        {QVariant(0.1 + 0.2), money, false, "0,30"},
        {QVariant(QString("12.5")), money, false, "12,50"},  // numeric text
        {QVariant(QString("VENCIDOS")), money, false, "VENCIDOS"},
        {dec("1234.5"), "", false, "1234,5"},
        {dec("7"), "0.00 'kg'", false, "7,00 kg"},
        {QVariant(QDate(2024, 3, 5)), "dd/mm/yyyy", false, "05/03/2024"},
        {QVariant(QDate(2024, 3, 5)), "", false, "05/03/2024"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "dd/mm/yyyy hh:nn", false,
         "05/03/2024 14:07"},
        {QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))), "hh:mm", false, "14:07"},
        {QVariant(), money, false, ""},
    };
    // In the date cases mm is the month in dd/mm/yyyy but the minutes after hh, so hh:mm gives
    // 14:07 and not 14:03.
    for (const auto& c : cases) {
        EXPECT_EQ(formatValue(c.value, c.format, c.blank), c.expected)
            << c.value.toString().toStdString() << " with " << c.format.toStdString();
    }
}

TEST(Format, DecimalReadsExactTextAndRefusesGarbage) {
    EXPECT_EQ(Decimal::fromText("  -0012.340 ")->toString(), "-12.34");
    // Nine decimals are rounded to eight, half away from zero: 1.12345678|5 becomes 1.12345679.
    EXPECT_EQ(Decimal::fromText("1.123456785")->toString(), "1.12345679");
    EXPECT_EQ(Decimal::fromText("5.")->toCents(), 500);
    // -0.005 is minus half a cent and rounds away from zero to -1.
    EXPECT_EQ(Decimal::fromText("-0.005")->toCents(), -1);
    for (const char* bad : {"", "-", "1e3", "1,5", "abc", "1.2.3"})
        EXPECT_FALSE(Decimal::fromText(bad).has_value()) << bad;
    // The double nearest to 0.1 is not exactly 0.1; its binary tail must not reach the decimal.
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
}

TEST(Format, DecimalFromTheServersBytesReadsAsFromText) {
    for (const char* t : {"  -0012.340 ", "1.123456785", "5.", "-0.005", "+7", "\t12\n", ".5",
                          "99999999999999999999.99999999", "", "-", "1e3", "1,5", "1.2.3", "1 2",
                          "12\xc2\xa0", "\xef\xbc\x91"}) {
        SCOPED_TRACE(t);
        const auto viaText = Decimal::fromText(QString::fromUtf8(t));
        const auto viaBytes = Decimal::fromUtf8(QByteArrayView(t));
        // Both readers must accept or refuse alike. ASSERT stops here on a mismatch, so viaBytes
        // is not dereferenced while empty.
        ASSERT_EQ(viaBytes.has_value(), viaText.has_value());
        if (viaText) {
            EXPECT_EQ(viaBytes->toString(), viaText->toString());
        }
    }
}

}  // namespace

// Amounts read the Brazilian way in every output, whatever locale the process runs under.
TEST(Format, MoneyIsBrazilianWhateverTheProcessLocale) {
    const QLocale before;
    for (const QLocale& process : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                   QLocale(QLocale::Portuguese, QLocale::Brazil)}) {
        QLocale::setDefault(process);
        const std::string name = process.name().toStdString();
        EXPECT_EQ(formatValue(dec("-3957797.57"), "#,0.00;-#,0.00"), "-3.957.797,57") << name;

        // The same in a laid-out page (preview, printer and PDF draw these texts).
        MemoryPipeline rows;
        rows.setFieldNames({"VALOR"});
        rows.append({QVariant::fromValue(*Decimal::fromText("3957797.57"))});
        Report r("formatos");
        r.setPipeline(&rows);
        r.detail()->setHeight(5);
        r.detail()->addField("valor", mm(0, 0, 40, 5), "VALOR", Font(), Qt::AlignRight,
                             "#,0.00;-#,0.00");
        // Stops before pages()[0] is indexed if the layout gave no page.
        ASSERT_EQ(r.pageCount(), 1);
        EXPECT_EQ(r.pages()[0].find("valor")->text, "3.957.797,57") << name;

        // Built after setDefault, so a logic that followed the process locale would show it here.
        fluxo::forms::NumEditLogic edit = fluxo::forms::NumEditLogic::forDefaultLocale();
        edit.setValue(*Decimal::fromText("3957797.57"));
        EXPECT_EQ(edit.displayText(true), "3.957.797,57") << name;
    }
    QLocale::setDefault(before);
}
