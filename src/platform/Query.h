#pragma once

// A query on a registered database: SQL held as lines, :name parameters bound by type,
// before-open hooks, open/execSql/close, navigation, fields by name and locate.
//
// Parameters: ":name" (letters, digits, '_'; names matched without regard to case; one value
// per name wherever it occurs); "::" is a literal colon (so "x::int" reaches the server as
// "x:int"; write "x::::int" for a cast); nothing inside '...' literals, "..." identifiers,
// -- and /* */ comments or $tag$ bodies is taken for a parameter. Values always travel bound
// ($1..$n), never pasted into the text. Opening with an unbound parameter is an error.
// Literals, identifiers, comments and dollar-quoted bodies reach the server verbatim.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/Decimal.h"

namespace fluxo::platform {

class Database;

// The text as the server receives it ($1..$n for the names, "::" made ":") and the parameter
// names (as first written; one entry per name without regard to case) in the order of their
// numbers.
struct ParsedSql {
    QString text;
    QStringList names;
    // text == pieces[0] + "$" + (occurrences[0] + 1) + pieces[1] + ... (occurrences index names)
    QStringList pieces;
    QList<int> occurrences;
};
ParsedSql parseSqlParams(const QString& sql);

enum class FieldType { Text, Integer, Numeric, Float, Date, DateTime, Boolean, Other };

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
    void setDecimal(const report::Decimal& v);
    void setDate(const QDate& d);                      // null date -> SQL null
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
    report::Decimal asDecimal() const;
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

class Query {
  public:
    explicit Query(const QString& databaseAlias = QStringLiteral("Data_Base"));
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    QString databaseAlias() const { return alias_; }
    void setDatabaseAlias(const QString& alias);

    // SQL text. Every change closes the query and rebuilds the parameter list from the new
    // text, keeping the values of parameters whose names survive.
    QStringList sql() const { return lines_; }
    QString sqlText() const { return lines_.join('\n'); }
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text);  // lines split at LF or CRLF; a final one ends a line
    void addLine(const QString& line);
    void clearSql() { setSql({}); }

    // Parameters in order of first occurrence.
    QList<Param> params() const;
    bool hasParam(const QString& name) const;
    Param& paramByName(const QString& name);  // throws DatabaseError when there is none

    // Server settings (name, value) in force only while this query's statement runs: they are
    // set on the connection just before it and the values found are put back just after it,
    // whether it succeeded or not. Inside a transaction they are transaction-local, so the
    // transaction's end leaves the session's settings as it would have without the run (and a
    // failure that aborts the transaction undoes them with it).
    void setRunSettings(const QList<QPair<QString, QString>>& settings) { runSettings_ = settings; }
    QList<QPair<QString, QString>> runSettings() const { return runSettings_; }

    // Runs before every open(), in the order added (the query's BeforeOpen event).
    void addBeforeOpen(std::function<void(Query&)> hook);
    void clearBeforeOpen();

    void open();     // runs a statement that returns rows; throws DatabaseError
    void execSql();  // runs a statement without rows (or ignores them); throws DatabaseError
    void close();
    bool isActive() const { return active_; }
    int rowsAffected() const { return rowsAffected_; }

    // Navigation over the fetched rows (all rows are fetched on open).
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return row_; }  // 0-based; recordCount() after the end
    bool eof() const;
    bool bof() const;
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);

    int fieldCount() const;
    QStringList fieldNames() const;  // as the server names them
    QString fieldName(int column) const;
    FieldType fieldType(int column) const;
    int fieldIndex(const QString& name) const;  // without regard to case; -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    Field field(int column) const;                 // of the current row
    Field fieldByName(const QString& name) const;  // throws DatabaseError when absent

    // Cell access by row for models and reports.
    Field cell(int row, int column) const;
    // The server's text of a cell as it arrived (UTF-8), without copying it: for code that
    // reads many cells. Empty for null and out of range; valid while the query stays open.
    QByteArrayView cellText(int row, int column) const;
    bool cellIsNull(int row, int column) const;  // true out of range
    QVariant value(int row, int column) const { return cell(row, column).asVariant(); }

    // Moves to the first row whose field equals value (text comparison of the server's text
    // with the value's text form; caseInsensitive compares without regard to case).
    bool locate(const QString& fieldName, const QVariant& value, bool caseInsensitive = false);

    // The text sent to the server on the last open/execSql ($1..$n in place of the names).
    QString lastStatement() const { return lastStatement_; }

  private:
    struct Result;
    void rebuildParams(const QList<Param>& previous);
    void run(bool wantRows);

    QString alias_;
    QStringList lines_;
    QList<Param> params_;
    std::vector<std::function<void(Query&)>> beforeOpen_;
    QList<QPair<QString, QString>> runSettings_;
    std::shared_ptr<Result> result_;
    bool active_ = false;
    int row_ = 0;
    int rowsAffected_ = 0;
    QString lastStatement_;
};

// An in-memory data set for client-side lists (no database): named text columns, append,
// locate, navigation. Used where the original kept rows in cached updates that never reach
// the database.
class MemDataSet {
  public:
    explicit MemDataSet(const QStringList& fieldNames = {});
    void setFieldNames(const QStringList& names);
    const QStringList& fieldNames() const { return fields_; }
    void clear() {
        rows_.clear();
        row_ = 0;
    }
    void append(const QVariantList& values);  // becomes the current row
    int recordCount() const { return int(rows_.size()); }
    int recNo() const { return row_; }
    bool eof() const { return row_ >= recordCount(); }
    void first() { row_ = 0; }
    void next() {
        if (row_ < recordCount()) ++row_;
    }
    QVariant value(const QString& field) const;  // of the current row
    QVariant value(int row, const QString& field) const;
    void setValue(const QString& field, const QVariant& v);  // of the current row
    bool locate(const QString& field, const QVariant& value);

  private:
    int indexOf(const QString& field) const;
    QStringList fields_;
    QList<QVariantList> rows_;
    int row_ = 0;
};

}  // namespace fluxo::platform
