#pragma once

// A table model over a Query of the access layer, for the grids of the library's windows.
// Read-only by default; optionally one field (e.g. a 0/1 "SEL" column of a search dialog) is a
// check column whose ticks live only in the model and never reach the database. The columns
// are either all fields of the query, in order, or a chosen list of fields with captions.

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "access/Query.h"

namespace fluxo::access {

class QueryModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    struct Column {
        QString field;
        QString caption;  // null: the field name (an empty caption stays empty)
        Qt::Alignment headerAlignment = Qt::AlignCenter;
    };

    // The model does not own the query.
    explicit QueryModel(Query* query, QObject* parent = nullptr);

    Query* query() const { return query_; }

    // Columns shown: the given fields in this order; an empty list shows every field.
    void setColumns(const QList<Column>& columns);
    const QList<Column>& columns() const { return columns_; }

    // The field shown in a column (as the query names it; the configured name before opening).
    QString fieldName(int column) const;
    int columnOfField(const QString& field) const;  // -1 when not shown

    // Query operations that keep the views informed. open() and reopen() throw DatabaseError;
    // the model is reset also when they fail.
    void open();
    void close();
    void reopen() { open(); }
    void setSql(const QStringList& lines);  // closes the query

    // Check column: a field whose 0/1 values can be ticked in the grid.
    void setCheckField(const QString& field);
    QString checkField() const { return checkField_; }
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    void setAllChecked(bool on);
    void invertChecks();

    // Cell of the query by row and field name; the check field gives the local tick (1/0).
    QVariant fieldValue(int row, const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text a cell shows: dates dd/MM/yyyy, numbers with the locale's separators.
    static QString displayText(const Field& f);

  signals:
    void checksChanged();

  private:
    int queryColumn(int column) const;
    void loadChecks();

    Query* query_;
    QList<Column> columns_;
    QString checkField_;
    QVector<char> checks_;
};

}  // namespace fluxo::access
