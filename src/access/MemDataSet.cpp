/*
 * Keeps rows as lists of values ordered like the field names, with one current row that append and
 * locate move. Named access first turns the name into a column index, ignoring case, and an
 * unknown name throws even when there is no row.
 */
#include "access/MemDataSet.h"

#include "access/Database.h"

namespace fluxo::access {

MemDataSet::MemDataSet(const QStringList& fieldNames) : fields_(fieldNames) {}

void MemDataSet::setFieldNames(const QStringList& names) {
    fields_ = names;
    // Rows are stored by position, so old ones would not fit the new columns.
    clear();
}

int MemDataSet::indexOf(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(field));
}

void MemDataSet::append(const QVariantList& values) {
    // Extra values are dropped and missing ones become null, so an index from indexOf fits every
    // row.
    QVariantList row = values.mid(0, fields_.size());
    while (row.size() < fields_.size()) row << QVariant();
    rows_ << row;
    row_ = int(rows_.size()) - 1;
}

QVariant MemDataSet::value(const QString& field) const {
    return value(row_, field);
}

QVariant MemDataSet::value(int row, const QString& field) const {
    const int c = indexOf(field);
    if (row < 0 || row >= rows_.size()) return QVariant();
    return rows_[row][c];
}

void MemDataSet::setValue(const QString& field, const QVariant& v) {
    const int c = indexOf(field);
    if (row_ < 0 || row_ >= rows_.size()) throw DatabaseError(QStringLiteral("No current row"));
    rows_[row_][c] = v;
}

bool MemDataSet::locate(const QString& field, const QVariant& value) {
    const int c = indexOf(field);
    for (int r = 0; r < rows_.size(); ++r) {
        // The text comparison lets the number 5 find "5"; its null test keeps null from matching
        // an empty text.
        if (rows_[r][c] == value || (rows_[r][c].toString() == value.toString() &&
                                     rows_[r][c].isNull() == value.isNull())) {
            row_ = r;
            return true;
        }
    }
    return false;
}

}  // namespace fluxo::access
