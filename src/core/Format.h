#pragma once

// Display formats of report fields, in the notation the suite's layouts use:
//   numbers  "#,0.00;-#,0.00" (sections positive;negative;zero, ',' = grouped thousands,
//            '0' = required digit, '#' = optional digit, other characters printed as they are)
//   dates    "dd/mm/yyyy", "dd/mm/yyyy hh:nn" (d day, m month, y year, h hour, n minute,
//            s second; "m" right after an hour means minutes)
// Separators come from the locale given, by default the library's (1.234,56). Rounding is half away
// from zero.

#include <QLocale>
#include <QString>
#include <QVariant>

#include "core/Decimal.h"
#include "core/FormatSettings.h"

namespace fluxo::core {

// Decimal, qlonglong, int, double (taken by its shortest decimal text) or a string that reads
// as a decimal number; nullopt for anything else.
std::optional<Decimal> toDecimal(const QVariant& v);

QString formatNumber(const Decimal& value, const QString& format,
                     const QLocale& locale = formatLocale());
QString formatDateTime(const QDateTime& value, const QString& format);

// Formats any value a report element may show. Numbers with an empty format print plainly
// with the locale's decimal point; dates without a format print as "dd/mm/yyyy", date-times
// as "dd/mm/yyyy hh:nn:ss". blankWhenZero prints nothing for a number equal to zero. Text
// prints as it is (a numeric format applies to text that reads as a number).
QString formatValue(const QVariant& value, const QString& format, bool blankWhenZero = false,
                    const QLocale& locale = formatLocale());

}  // namespace fluxo::core
