/*
 * Converts the text the server sent for one column into the C++ type a caller asks for, at the
 * moment of asking; nothing is cached and the field is not changed. Each conversion tests the null
 * flag first and answers with an empty value of its type. On text it cannot read, asDecimal
 * throws, while the other typed readers fall back to zero, false or an invalid date. asVariant
 * chooses the conversion by the column's type.
 */
#include "access/Field.h"

#include <QRegularExpression>
#include <cmath>

#include "access/Database.h"

namespace fluxo::access {

namespace {

// Rounds an exact decimal text to `places` fractional digits, half away from zero, and
// returns the scaled integer; ok=false when the text is not a plain decimal.
qint64 roundDecimalText(const QString& text, int places, bool* ok) {
    // Every part is optional here, so "5." and ".5" both match; the length test below then rejects
    // a lone sign, a lone point and blank text.
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*([-+]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const auto m = decimal.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0)) {
        *ok = false;
        return 0;
    }
    *ok = true;
    const bool negative = m.captured(1) == QLatin1String("-");
    const QString whole = m.captured(2);
    QString frac = m.captured(3);
    // The first dropped digit alone decides the rounding, and the sign is applied last, so halves
    // move away from zero: with no places, "2.5" gives 2, then 3, and "-2.5" gives -3.
    const bool roundUp = frac.size() > places && frac[places] >= QLatin1Char('5');
    frac = frac.left(places).leftJustified(places, QLatin1Char('0'));
    qint64 v = (whole + frac).toLongLong();
    if (roundUp) ++v;
    return negative ? -v : v;
}

}  // namespace

qint64 Field::asInteger() const {
    if (null_) return 0;
    bool ok = false;
    const qint64 v = roundDecimalText(text_, 0, &ok);
    if (ok) return v;
    // Exponent forms such as "1e3" are not plain decimals and are read through a double instead.
    const double d = text_.toDouble(&ok);
    return ok ? qint64(std::llround(d)) : 0;
}

double Field::asFloat() const {
    if (null_) return 0;
    return text_.toDouble();
}

core::Decimal Field::asDecimal() const {
    if (null_) return core::Decimal();
    if (auto d = core::Decimal::fromText(text_)) return *d;
    throw DatabaseError(
        QString::fromUtf8("O valor '%1' do campo '%2' não é um número decimal.").arg(text_, name_));
}

QDate Field::asDate() const {
    if (null_ || text_.size() < 10) return QDate();
    return QDate::fromString(text_.left(10), Qt::ISODate);
}

QDateTime Field::asDateTime() const {
    if (null_) return QDateTime();
    const QDate d = asDate();
    if (!d.isValid()) return QDateTime();
    QTime time(0, 0);
    // Nineteen characters reach the end of the seconds; a shorter text, such as a plain date,
    // keeps midnight.
    if (text_.size() >= 19) {
        // "yyyy-mm-dd hh:mm:ss[.ffffff][+zz]": the zone, if any, is dropped.
        static const QRegularExpression re(
            QStringLiteral("^(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?"));
        const auto m = re.match(text_.mid(11));
        if (m.hasMatch()) {
            // The fraction is cut or padded to three digits before it is read as milliseconds:
            // ".5" becomes "500", and ".123456" becomes 123 without rounding.
            const int ms =
                m.capturedLength(4) ? m.captured(4).left(3).leftJustified(3, '0').toInt() : 0;
            time = QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), ms);
        }
    }
    return QDateTime(d, time, Qt::LocalTime);
}

bool Field::asBoolean() const {
    if (null_) return false;
    const QString v = text_.trimmed().toLower();
    if (v == QLatin1String("t") || v == QLatin1String("true") || v == QLatin1String("s") ||
        v == QLatin1String("y") || v == QLatin1String("yes") || v == QLatin1String("on"))
        return true;
    // What is not one of the words above counts as true only if it is a nonzero number.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d != 0;
}

QVariant Field::asVariant() const {
    if (null_) return QVariant();
    switch (type_) {
        case FieldType::Integer:
            return QVariant::fromValue<qlonglong>(text_.toLongLong());
        case FieldType::Numeric:
        case FieldType::Float:
            return text_.toDouble();
        case FieldType::Date:
            return asDate();
        case FieldType::DateTime:
            return asDateTime();
        case FieldType::Boolean:
            return asBoolean();
        default:
            return text_;
    }
}

}  // namespace fluxo::access
