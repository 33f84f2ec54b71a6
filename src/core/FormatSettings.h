#pragma once

// The library's own format settings (separate from the host's): the short date format that
// every date-to-text conversion with default settings follows. Written in the classic form
// ("dd/mm/yyyy": d day, m month, y year); until the library sets it, it is the short date
// format of the user's locale.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace fluxo::core {

void setShortDateFormat(const QString& format);  // e.g. "dd/mm/yyyy"
QString qtShortDateFormat();                     // the same as a Qt date pattern ("dd/MM/yyyy")

// The number formats of the library's windows and reports: Brazilian (1.234,56) whatever the
// process's locale, as the suite's users read money.
QLocale formatLocale();

QString dateToText(const QDate& date);  // "" for an invalid date
// The date, with " hh:mm:ss" appended when the time is not midnight.
QString dateTimeToText(const QDateTime& value);

}  // namespace fluxo::core
