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

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "access/Field.h"
#include "access/Param.h"

namespace fluxo::access {

class Database;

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
    void first();
    void next();
    void last();
    void moveTo(int row);

    int fieldCount() const;
    QStringList fieldNames() const;  // as the server names them
    QString fieldName(int column) const;
    FieldType fieldType(int column) const;
    int fieldIndex(const QString& name) const;     // without regard to case; -1 when absent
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
};

}  // namespace fluxo::access
