#pragma once

// One column of a query's current row, read as the server wrote it.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "core/Decimal.h"

namespace fluxo::access {

enum class FieldType { Text, Integer, Numeric, Float, Date, DateTime, Boolean, Other };

// One column of the current row.
class Field {
  public:
    Field() = default;
    Field(QString name, FieldType type, QString text, bool isNull)
        : name_(std::move(name)), type_(type), text_(std::move(text)), null_(isNull) {}

    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    bool isNull() const { return null_; }
    QString asString() const { return null_ ? QString() : text_; }  // server's exact text
    qint64 asInteger() const;  // numeric text rounded half away from zero; null -> 0
    double asFloat() const;    // not for money; null -> 0
    // Money, exact: the server's decimal text as it came (more than eight decimals rounded
    // half away from zero); null -> 0. DatabaseError naming the field for a value that is not
    // a plain decimal ("NaN", "Infinity", a float's exponent form).
    core::Decimal asDecimal() const;
    QDate asDate() const;          // date or the date part of a timestamp; null -> invalid
    QDateTime asDateTime() const;  // local time as the server wrote it, no zone conversion
    bool asBoolean() const;
    QVariant asVariant() const;  // typed: qlonglong, double, QDate, QDateTime, bool, QString

  private:
    QString name_;
    FieldType type_ = FieldType::Other;
    QString text_;
    bool null_ = true;
};

}  // namespace fluxo::access
