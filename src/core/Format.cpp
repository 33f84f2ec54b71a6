/*
 * Turns report values into text by display format. formatValue chooses by the value's type: dates
 * and times go to a Qt pattern, numbers go through toDecimal and formatNumber, which picks a
 * section and lets applyPattern lay out the digits. Both paths take the format from parsedFormat,
 * which reads each string once and keeps the result per thread. The reference it returns must not
 * be held across another parsedFormat call, since that call may empty the cache.
 */
#include "core/Format.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <array>
#include <optional>
#include <unordered_map>

namespace fluxo::core {

namespace {

// The first telling character decides: "dd/mm/yyyy" is a date at its 'd', "#,0.00" is a number at
// its '#'. A format with neither is not a date.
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
            // The quotes stay in the section because parsePattern needs them to tell literal text
            // from placeholders.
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
    // Added even when empty, so there is at least one section and parts[0] exists for an empty
    // format too.
    out << cur;
    return out;
}

// One section of a number format. Decimals are rounded to maxDecimals, then trailing zeros are
// dropped down to minDecimals.
struct NumberPattern {
    QString prefix, suffix;
    bool grouping = false;
    int minIntDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Reads prefix, digits and suffix in that order; once done is set, later placeholders are plain
// suffix text. "R$ #,0.00" gives prefix "R$ ", grouping, one required integer digit and two
// required decimals.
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
            // A quote ends the digits, so in "0' kg'" the quoted text goes to the suffix.
            if (inDigits) done = true, inDigits = false;
            continue;
        }
        const bool placeholder = c == '0' || c == '#' || ((c == ',' || c == '.') && !done);
        // A comma or point counts as a placeholder only after a first '0' or '#'; before that it
        // belongs to the prefix.
        if (placeholder && !done && (c == '0' || c == '#' || inDigits)) {
            inDigits = true;
            if (c == ',')
                p.grouping = true;
            else if (c == '.')
                afterPoint = true;
            else if (afterPoint) {
                ++p.maxDecimals;
                // A '0' makes the positions before it required as well: "0.0#" needs one decimal,
                // "0.#0" needs two.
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

// The locale's separators (asked of the locale once while it stays the same).
struct Separators {
    QLocale locale;
    QString group, point;
};

const Separators& separatorsOf(const QLocale& locale) {
    // The reference returned by this function stays valid for its thread until a call with a
    // different locale replaces the entry.
    thread_local std::optional<Separators> last;
    if (!last || !(last->locale == locale))
        last = Separators{locale, locale.groupSeparator(), locale.decimalPoint()};
    return *last;
}

// Expects a value that is not negative; the sign is left to formatNumber. With "#,0.00" and
// Brazilian separators, 1234.5 becomes "1234.50", then "1.234,50": of four digits, only i = 1
// leaves a multiple of three to its right.
QString applyPattern(const Decimal& absValue, const NumberPattern& p, const QLocale& locale) {
    const QString plain = absValue.toString(p.maxDecimals);
    const qsizetype dot = plain.indexOf(QLatin1Char('.'));
    QStringView intPart = dot < 0 ? QStringView(plain) : QStringView(plain).left(dot);
    QStringView frac = dot < 0 ? QStringView() : QStringView(plain).mid(dot + 1);
    while (frac.size() > p.minDecimals && frac.endsWith(u'0')) frac.chop(1);
    // Without a required integer digit a lone zero is dropped, so 0.5 in "#.00" prints ",50".
    if (intPart == u"0" && p.minIntDigits == 0) intPart = QStringView();
    const Separators& sep = separatorsOf(locale);
    // Required digits the number lacks are filled with zeros, and these are grouped like the
    // others: 7 in "000" prints "007".
    const qsizetype zeros = std::max<qsizetype>(0, p.minIntDigits - intPart.size());
    const qsizetype digits = zeros + intPart.size();
    QString out;
    out.reserve(p.prefix.size() + digits * 2 + frac.size() + 2 + p.suffix.size());
    out += p.prefix;
    for (qsizetype i = 0; i < digits; ++i) {
        if (p.grouping && i > 0 && (digits - i) % 3 == 0) out += sep.group;
        out += i < zeros ? QChar(u'0') : intPart[i - zeros];
    }
    if (!frac.isEmpty()) {
        out += sep.point;
        out += frac;
    }
    out += p.suffix;
    return out;
}

QString delphiDateToQt(const QString& f) {
    // Translates the day/month/year/hour/minute/second letters; everything else is quoted.
    QString out;
    // Separators leave this flag alone, so the "mm" of "hh:mm" still means minutes, while the one
    // in "dd/mm" is a month.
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

// A display format read once: its kind and the parts its uses need.
struct ParsedFormat {
    bool date = false;
    bool time = false;  // a date format that shows hours, minutes or seconds
    QString qtDate;
    QStringList parts;
    // neg and zero keep their defaults when the format lacks that section; formatNumber checks
    // parts before using them.
    NumberPattern pos, neg, zero;
};

const ParsedFormat& parsedFormat(const QString& format) {
    // Elements pass the same string again and again: a few recent ones are known by their
    // data, before the lookup by value.
    struct Recent {
        // Holding a copy of the string keeps its buffer alive and shared, so an equal data pointer
        // means equal text; the address cannot be reused for another format while the entry lasts.
        QString key;
        const ParsedFormat* parsed = nullptr;
    };
    thread_local std::array<Recent, 16> recent;
    thread_local size_t next = 0;
    if (!format.isEmpty())
        for (const Recent& r : recent)
            if (r.parsed && r.key.constData() == format.constData()) return *r.parsed;
    thread_local std::unordered_map<QString, ParsedFormat> cache;  // values stay in place
    auto remember = [&](const ParsedFormat& f) -> const ParsedFormat& {
        recent[next] = {format, &f};
        next = (next + 1) % recent.size();
        return f;
    };
    if (auto it = cache.find(format); it != cache.end()) return remember(it->second);
    ParsedFormat f;
    f.date = isDateFormat(format);
    f.qtDate = delphiDateToQt(format);
    for (QChar c : format) {
        const QChar l = c.toLower();
        // 'm' is left out because it may be a month; a format such as "dd/mm" must stay a pure
        // date.
        if (l == 'h' || l == 'n' || l == 's' || l == 'z') f.time = true;
    }
    f.parts = sections(format);
    f.pos = parsePattern(f.parts[0]);
    if (f.parts.size() > 1) f.neg = parsePattern(f.parts[1]);
    if (f.parts.size() > 2) f.zero = parsePattern(f.parts[2]);
    // The recent entries point into the cache, so both are emptied together, and before the new
    // format is added so that its own entry survives.
    if (cache.size() > 256) {
        cache.clear();
        recent = {};
    }
    return remember(cache.emplace(format, std::move(f)).first->second);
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
            // Goes through text because fromInteger takes a signed 64-bit number, which the upper
            // half of this range would overflow.
            return Decimal::fromText(QString::number(v.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return Decimal::fromDouble(v.toDouble());
        case QMetaType::QString:
            // Only '.' is read as the decimal point: "1234.5" is a number, "1.234,56" gives
            // nullopt.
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
    const ParsedFormat& f = parsedFormat(format);
    const QStringList& parts = f.parts;
    const NumberPattern& pos = f.pos;
    // The sections are chosen by the rounded value, so -0.004 in "0.00;(0.00)" counts as zero and
    // prints "0,00".
    const Decimal r = value.rounded(pos.maxDecimals);
    if (r.isZero() && parts.size() > 2 && !parts[2].isEmpty())
        return applyPattern(Decimal(), f.zero, locale);
    if (r.isNegative()) {
        if (parts.size() > 1 && !parts[1].isEmpty()) {
            const NumberPattern& neg = f.neg;
            // Starts again from the unrounded value because this section may have other decimals.
            // It must bring its own sign or brackets; no minus is added here.
            return applyPattern(value.abs().rounded(neg.maxDecimals), neg, locale);
        }
        // The minus goes before the prefix: -5 in "R$ 0.00" prints "-R$ 5,00".
        return '-' + applyPattern(r.abs(), pos, locale);
    }
    return applyPattern(r.abs(), pos, locale);
}

QString formatDateTime(const QDateTime& value, const QString& format) {
    if (!value.isValid()) return QString();
    // The C locale keeps day and month names in English whatever the user's locale.
    return QLocale::c().toString(value, parsedFormat(format).qtDate);
}

QString formatValue(const QVariant& value, const QString& format, bool blankWhenZero,
                    const QLocale& locale) {
    if (!value.isValid() || value.isNull()) return QString();
    const int type = value.metaType().id();
    if (type == QMetaType::QDate) {
        const QDate d = value.toDate();
        const ParsedFormat& f =
            parsedFormat(format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format);
        // A format without time letters is applied to the date directly; one with them needs a
        // date-time, which is given midnight.
        if (!f.time) return d.isValid() ? QLocale::c().toString(d, f.qtDate) : QString();
        return formatDateTime(QDateTime(d, QTime(0, 0)),
                              format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format);
    }
    if (type == QMetaType::QDateTime) {
        return formatDateTime(value.toDateTime(),
                              format.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : format);
    }
    if (type == QMetaType::QTime) {
        // The date only carries the time and shows up only if the format has date letters.
        return formatDateTime(QDateTime(QDate(2000, 1, 1), value.toTime()),
                              format.isEmpty() ? QStringLiteral("hh:nn:ss") : format);
    }
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    const bool dateFormat = !format.isEmpty() && parsedFormat(format).date;
    const bool numericFormat = !format.isEmpty() && !dateFormat;
    // Text leaves here unless the format is numeric, so a code such as "007" keeps its zeros and
    // blankWhenZero does not touch "0".
    if (type == QMetaType::QString && !numericFormat) {
        return value.toString();
    }
    if (auto d = toDecimal(value)) {
        if (blankWhenZero && d->isZero()) return QString();
        // A date format says nothing about a number, so the number prints plainly.
        if (dateFormat) return formatNumber(*d, QString(), locale);
        return formatNumber(*d, format, locale);
    }
    return value.toString();
}

}  // namespace fluxo::core
