/*
 * Keeps one short date format for the whole process and writes dates with it; the number locale is
 * fixed separately.
 */
#include "core/FormatSettings.h"

#include <QLocale>

namespace fluxo::core {

namespace {
// The string is created on first use, so it exists even for a call made during static
// initialisation.
QString& current() {
    static QString format;
    return format;
}
}  // namespace

void setShortDateFormat(const QString& format) {
    current() = format;
}

QString qtShortDateFormat() {
    // Setting an empty format therefore goes back to the locale's.
    if (current().isEmpty()) return QLocale().dateFormat(QLocale::ShortFormat);
    // classic patterns: m is the month in a date; Qt wants M
    QString f;
    for (QChar c : current()) f += c == QLatin1Char('m') ? QLatin1Char('M') : c;
    return f;
}

QLocale formatLocale() {
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil;
}

QString dateToText(const QDate& date) {
    return date.isValid() ? date.toString(qtShortDateFormat()) : QString();
}

QString dateTimeToText(const QDateTime& value) {
    if (!value.isValid()) return QString();
    QString text = dateToText(value.date());
    if (value.time() != QTime(0, 0)) text += value.time().toString(QStringLiteral(" hh:mm:ss"));
    return text;
}

}  // namespace fluxo::core
