#pragma once

// The rows a report (or a sub-table of a report) prints: a read-only table with named fields
// and a current row that the engine moves while it lays the report out. Amounts are read
// exactly through exactText(); value() gives the typed value for display.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "core/Decimal.h"

namespace fluxo::report {

class Pipeline {
  public:
    explicit Pipeline(QString name = QString()) : name_(std::move(name)) {}
    virtual ~Pipeline() = default;
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    const QString& name() const { return name_; }

    // Makes the rows available (for a query: opens it when it is closed). The engine calls
    // this before it reads the pipeline.
    virtual void open() {}
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // The exact text of a value: for numbers the decimal text with '.' ("1234.56"). The
    // default derives it from value().
    virtual QString exactText(int row, int field) const;
    virtual bool isNull(int row, int field) const { return value(row, field).isNull(); }

    int fieldIndex(const QString& name) const;  // without regard to case; -1 when absent
    QVariant value(int row, const QString& field) const;
    // The value as an exact decimal; null -> 0. Throws ReportError for a value that is not a
    // number.
    core::Decimal decimal(int row, const QString& field) const;
    virtual core::Decimal decimal(int row, int field) const;  // field by its index
    // Whether a field holds the same value in two rows: both null, or the same exact text.
    virtual bool sameValue(int rowA, int rowB, int field) const;

    // Current row, moved by the engine; the value of a field at the current row.
    int currentRow() const { return row_; }
    void setCurrentRow(int row);
    QVariant fieldValue(const QString& field) const { return value(row_, field); }

    // Handlers run when the engine moves the pipeline to its first row (only when it has one).
    void addOnFirst(std::function<void(Pipeline&)> handler) {
        onFirst_.push_back(std::move(handler));
    }
    void first();

  protected:
    virtual void moved(int row) {}

  private:
    QString name_;
    int row_ = 0;
    std::vector<std::function<void(Pipeline&)>> onFirst_;
};

// Rows held in memory (used for client-side lists, tests and benchmarks).
class MemoryPipeline : public Pipeline {
  public:
    explicit MemoryPipeline(const QStringList& fields = {}, QString name = QString());
    void setFieldNames(const QStringList& fields) { fields_ = fields; }
    void append(const QVariantList& row) { rows_.append(row); }
    void clear() { rows_.clear(); }

    int rowCount() const override { return int(rows_.size()); }
    QStringList fieldNames() const override { return fields_; }
    QVariant value(int row, int field) const override;

  private:
    QStringList fields_;
    QList<QVariantList> rows_;
};

}  // namespace fluxo::report
