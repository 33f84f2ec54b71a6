#pragma once

// A parameter of a query, bound by type; its value travels to the server as text ($1..$n).

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>

#include "core/Decimal.h"

namespace fluxo::access {

class Param {
  public:
    enum class Type { Unset, Null, Integer, Float, Numeric, Date, Text };
    explicit Param(const QString& name = QString()) : name_(name) {}

    const QString& name() const { return name_; }
    Type type() const { return type_; }
    bool isBound() const { return type_ != Type::Unset; }
    bool isNull() const { return type_ == Type::Null; }
    QVariant value() const { return value_; }

    void setInteger(qint64 v);
    void setFloat(double v);  // not for money: sent with up to 15 significant digits
    void setNumeric(const QString& exactDecimalText);  // e.g. "1234.56", sent as is
    // Money, exact: sent as decimal text with at least two decimals (12.5 -> "12.50").
    void setDecimal(const core::Decimal& v);
    void setDate(const QDate& d);    // null date -> SQL null
    void setText(const QString& v);  // a text holding the character 0 is refused, unchanged
    void setNull();
    void clear() {
        type_ = Type::Unset;
        value_ = QVariant();
    }

    QByteArray wireText() const;  // the text sent to the server (empty for null)

  private:
    QString name_;
    Type type_ = Type::Unset;
    QVariant value_;
};

}  // namespace fluxo::access
