#pragma once

// A report pipeline over a query of the access layer. The report opens the query when it is
// closed, and moving the pipeline moves the query, so code that reads the query's fields
// during the report (a band's before-print) sees the row being printed. Numbers keep the
// server's exact text.

#include <functional>

#include "access/Query.h"
#include "report/Pipeline.h"

namespace fluxo::report {

class QueryPipeline : public Pipeline {
  public:
    explicit QueryPipeline(access::Query& query, QString name = QString())
        : Pipeline(std::move(name)), query_(query) {}
    access::Query& query() const { return query_; }

    // Narrows the pipeline to one run of consecutive rows of a query ordered by a field: the
    // rows whose field equals the value, compared as the access layer's typed values (none when
    // the query is closed or no row matches). The rows of one day of a statement ordered by
    // day, say. Until it is called the pipeline holds every row of the query.
    void selectRun(const QString& field, const QVariant& value);
    // The same for the first run of consecutive rows whose field's value passes the test: the
    // groups of a day and of the days before it, or the days after a date, say.
    void selectRun(const QString& field, const std::function<bool(const QVariant&)>& passa);
    // Every row of the query again.
    void selectAll() {
        run_ = false;
        first_ = count_ = 0;
    }
    // The query's row the pipeline's first row is (0 unless narrowed).
    int firstRow() const { return run_ ? first_ : 0; }

    void open() override;
    int rowCount() const override;
    QStringList fieldNames() const override { return query_.fieldNames(); }
    QVariant value(int row, int field) const override;
    QString exactText(int row, int field) const override;
    bool isNull(int row, int field) const override;
    // Read from the server's text as it arrived.
    core::Decimal decimal(int row, int field) const override;
    bool sameValue(int rowA, int rowB, int field) const override;

  protected:
    void moved(int row) override;

  private:
    bool holds(int row) const { return row >= 0 && row < rowCount(); }
    access::Query& query_;
    bool run_ = false;  // narrowed to first_ .. first_ + count_ - 1
    int first_ = 0;
    int count_ = 0;
};

}  // namespace fluxo::report
