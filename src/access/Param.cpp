/*
 * Holds a query parameter's value together with its type and turns it into text when the statement
 * is sent. The setters that refuse a value check it before touching either member, so a refusal
 * leaves the earlier binding intact. wireText reads the value according to the type, which is why
 * the two are set together.
 */
#include "access/Param.h"

#include <QRegularExpression>
#include <cmath>

#include "access/Database.h"

namespace fluxo::access {

void Param::setInteger(qint64 v) {
    type_ = Type::Integer;
    value_ = QVariant::fromValue<qlonglong>(v);
}

void Param::setFloat(double v) {
    if (!std::isfinite(v))
        throw DatabaseError(QStringLiteral("Parameter '%1': not a finite number").arg(name_));
    type_ = Type::Float;
    value_ = v;
}

void Param::setNumeric(const QString& text) {
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!decimal.match(text).hasMatch())
        throw DatabaseError(
            QStringLiteral("Parameter '%1': '%2' is not a decimal number").arg(name_, text));
    type_ = Type::Numeric;
    // Kept as text, since a double could lose digits; the pattern lets outer spaces through, so
    // they are trimmed here.
    value_ = text.trimmed();
}

void Param::setDecimal(const core::Decimal& v) {
    // At least the two decimals of money, as the server writes it ("1234.50"); more when the
    // value has them.
    const QString cents = v.toString(2);
    type_ = Type::Numeric;
    // Reading the two-decimal text back shows whether it lost anything: 12.345 does not survive,
    // so its full text is sent.
    value_ = core::Decimal::fromText(cents) == v ? cents : v.toString();
}

void Param::setDate(const QDate& d) {
    // An impossible date, such as 31 February, is invalid too and becomes null.
    if (!d.isValid()) {
        setNull();
        return;
    }
    type_ = Type::Date;
    value_ = d;
}

void Param::setText(const QString& v) {
    // PostgreSQL's text cannot hold the character 0, and the value travels as a C string that
    // would end there: refused rather than silently cut.
    if (v.contains(QChar(0)))
        throw DatabaseError(
            QString::fromUtf8("O valor do parâmetro '%1' contém um caractere nulo (código 0), "
                              "que o banco de dados não aceita em um texto.")
                .arg(name_),
            QStringLiteral("22021"));
    type_ = Type::Text;
    value_ = v;
}

void Param::setNull() {
    type_ = Type::Null;
    value_ = QVariant();
}

QByteArray Param::wireText() const {
    switch (type_) {
        case Type::Unset:
        case Type::Null:
            // An empty text also yields empty bytes, so callers must ask isNull() to tell them
            // apart.
            return QByteArray();
        case Type::Integer:
            return QByteArray::number(value_.toLongLong());
        case Type::Float:
            return QByteArray::number(value_.toDouble(), 'g', 15);
        case Type::Numeric:
        case Type::Text:
            return value_.toString().toUtf8();
        case Type::Date:
            return value_.toDate().toString(Qt::ISODate).toUtf8();
    }
    return QByteArray();
}

}  // namespace fluxo::access
