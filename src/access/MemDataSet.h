#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fluxo::access {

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

}  // namespace fluxo::access
