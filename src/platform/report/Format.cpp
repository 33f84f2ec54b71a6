/*
 * Turns the values of a report into the text that is printed. formatValue() is the general entry:
 * it picks a path by the value's type, sending dates and times to formatDateTime() and whatever
 * toDecimal() can read to formatNumber(). A number format is split into sections for positive,
 * negative and zero values, the chosen one is parsed into a pattern, and the pattern is applied to
 * an absolute value. A date format is rewritten into Qt's letters first. Nothing is kept between
 * calls.
 */
#include "platform/report/Format.h"

#include <QDateTime>
#include <QStringList>

namespace fluxo::platform::report {

namespace {

// The first telling character decides: "dd/mm/yyyy" stops at d and is a date format, "#,##0.00"
// stops at # and is not.
bool isDateFormat(const QString& f) {
    for (QChar c : f) {
        const QChar l = c.toLower();
        if (l == 'd' || l == 'y' || l == 'h' || l == 'n' || l == 's' || l == 'm') return true;
        if (c == '0' || c == '#') return false;
    }
    return false;
}

// Splits a number format into its sections, keeping quoted text intact.
QStringList sections(const QString& format) {
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote) quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
            cur += c;
        } else if (c == ';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Added even when empty, so the list has at least one section and formatNumber() may read the
    // first unchecked.
    out << cur;
    return out;
}

// One section taken apart: "#,##0.00" gives grouping, at least one integer digit and exactly two
// decimals; "0.0#" gives one to two decimals.
struct NumberPattern {
    QString prefix, suffix;
    bool grouping = false;
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

NumberPattern parsePattern(const QString& section) {
    NumberPattern p;
    bool inDigits = false, afterPoint = false, done = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (inDigits || done ? p.suffix : p.prefix) += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            if (inDigits) done = true, inDigits = false;
            continue;
        }
        // A comma or point belongs to the number only after a first 0 or #; before that it goes to
        // the prefix. Once other text has ended the digits, later 0 and # are plain suffix text.
        const bool placeholder = c == '0' || c == '#' || ((c == ',' || c == '.') && !done);
        if (placeholder && !done && (c == '0' || c == '#' || inDigits)) {
            inDigits = true;
            if (c == ',')
                p.grouping = true;
            else if (c == '.')
                afterPoint = true;
            else if (afterPoint) {
                ++p.maxDecimals;
                // A 0 makes every decimal up to it mandatory, so "0.#0" needs two.
                if (c == '0') p.minDecimals = p.maxDecimals;
            } else if (c == '0') {
                ++p.minIntDigits;
            }
            continue;
        }
        if (inDigits) done = true, inDigits = false;
        (done ? p.suffix : p.prefix) += c;
    }
    return p;
}

QString groupDigits(const QString& digits, const QLocale& locale) {
    QString out;
    const QString sep = locale.groupSeparator();
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // Counts from the right: in 1234567 a separator goes in before indexes 1 and 4, giving
        // 1.234.567 where the separator is a point.
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

QString applyPattern(const Decimal& absValue, const NumberPattern& p, const QLocale& locale) {
    QString plain = absValue.toString(p.maxDecimals);
    QString intPart = plain.section('.', 0, 0);
    QString frac = plain.contains('.') ? plain.section('.', 1, 1) : QString();
    while (frac.size() > p.minDecimals && frac.endsWith('0')) frac.chop(1);
    // Without a 0 before the point a zero integer part is dropped: 0.5 under "#.00" prints as
    // ".50" where the decimal sign is a point.
    if (intPart == "0" && p.minIntDigits == 0) intPart.clear();
    while (intPart.size() < p.minIntDigits) intPart.prepend('0');
    if (p.grouping) intPart = groupDigits(intPart, locale);
    QString out = p.prefix + intPart;
    if (!frac.isEmpty()) out += locale.decimalPoint() + frac;
    return out + p.suffix;
}

QString delphiDateToQt(const QString& f) {
    // Translates the day/month/year/hour/minute/second letters; everything else is quoted.
    QString out;
    // An m that follows an hour means minutes: "hh:mm" has minutes, "dd/mm" a month. Literals
    // leave the flag alone, so the separator in between does not end the effect.
    bool lastWasHour = false;
    int i = 0;
    auto literal = [&](const QString& s) { out += '\'' + QString(s).replace('\'', "''") + '\''; };
    while (i < f.size()) {
        const QChar c = f[i].toLower();
        int run = 1;
        while (i + run < f.size() && f[i + run].toLower() == c) ++run;
        if (c == 'd') {
            out += QString(std::min(run, 4), 'd');
            lastWasHour = false;
        } else if (c == 'y') {
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            lastWasHour = false;
        } else if (c == 'm') {
            out += lastWasHour ? QString(std::min(run, 2), 'm') : QString(std::min(run, 4), 'M');
            lastWasHour = false;
        } else if (c == 'n') {
            out += QString(std::min(run, 2), 'm');
            lastWasHour = false;
        } else if (c == 'h') {
            out += QString(std::min(run, 2), 'H');
            lastWasHour = true;
        } else if (c == 's') {
            out += QString(std::min(run, 2), 's');
            lastWasHour = false;
        } else if (c == 'z') {
            out += QString(std::min(run, 3), 'z');
        } else {
            literal(f.mid(i, run));
        }
        i += run;
    }
    return out;
}

}  // namespace

std::optional<Decimal> toDecimal(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            return Decimal::fromInteger(v.toLongLong());
        case QMetaType::ULongLong:
            // Goes through text because values above the signed 64-bit range would not survive
            // toLongLong().
            return Decimal::fromText(QString::number(v.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return Decimal::fromDouble(v.toDouble());
        case QMetaType::QString:
            return Decimal::fromText(v.toString());
        default:
            return std::nullopt;
    }
}

QString formatNumber(const Decimal& value, const QString& format, const QLocale& locale) {
    if (format.isEmpty()) {
        QString t = value.toString();
        return t.replace('.', locale.decimalPoint());
    }
    const QStringList parts = sections(format);
    NumberPattern pos = parsePattern(parts[0]);
    // The section is chosen by the rounded value: under "0.00;(0.00);'-'" the value 0.004 rounds
    // to zero and prints as "-".
    const Decimal r = value.rounded(pos.maxDecimals);
    if (r.isZero() && parts.size() > 2 && !parts[2].isEmpty())
        return applyPattern(Decimal(), parsePattern(parts[2]), locale);
    if (r.isNegative()) {
        if (parts.size() > 1 && !parts[1].isEmpty()) {
            // The negative section brings its own marks, so no minus is added: -5 under
            // "0.00;(0.00)" prints as "(5.00)" where the decimal sign is a point. It rounds the
            // original value again, as its decimals may differ.
            NumberPattern neg = parsePattern(parts[1]);
            return applyPattern(value.abs().rounded(neg.maxDecimals), neg, locale);
        }
        return '-' + applyPattern(r.abs(), pos, locale);
    }
    return applyPattern(r.abs(), pos, locale);
}

QString formatDateTime(const QDateTime& value, const QString& format) {
    if (!value.isValid()) return QString();
    // The C locale gives English day and month names, whatever locale the numbers use.
    return QLocale::c().toString(value, delphiDateToQt(format));
}

QString formatValue(const QVariant& value, const QString& format, bool blankWhenZero,
                    const QLocale& locale) {
    if (!value.isValid() || value.isNull()) return QString();
    const int type = value.metaType().id();
    if (type == QMetaType::QDate) {
        const QDate d = value.toDate();
        return formatDateTime(QDateTime(d, QTime(0, 0)),
                              format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format);
    }
    if (type == QMetaType::QDateTime) {
        return formatDateTime(value.toDateTime(),
                              format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : format);
    }
    if (type == QMetaType::QTime) {
        return formatDateTime(QDateTime(QDate(2000, 1, 1), value.toTime()),
                              format.isEmpty() ? QStringLiteral("hh:nn:ss") : format);
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    const bool numericFormat = !format.isEmpty() && !isDateFormat(format);
    // Text is read as a number only under a numeric format; otherwise "007" stays as it is.
    if (type == QMetaType::QString && !numericFormat) {
        return value.toString();
    }
    if (auto d = toDecimal(value)) {
        // Tests the exact value, not the rounded one: 0.004 under "0.00" is still printed.
        if (blankWhenZero && d->isZero()) return QString();
        if (isDateFormat(format)) return formatNumber(*d, QString(), locale);
        return formatNumber(*d, format, locale);
    }
    return value.toString();
}

}  // namespace fluxo::platform::report
