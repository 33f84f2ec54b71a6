#pragma once

// A report pipeline over a query of the access layer. The report opens the query when it is
// closed, and moving the pipeline moves the query, so code that reads the query's fields
// during the report (a band's before-print) sees the row being printed. Numbers keep the
// server's exact text.

#include "platform/Query.h"
#include "platform/report/Pipeline.h"

namespace fluxo::platform::report {

class QueryPipeline : public Pipeline {
  public:
    explicit QueryPipeline(Query& query, QString name = QString())
        : Pipeline(std::move(name)), query_(query) {}
    Query& query() const { return query_; }

    void open() override;
    int rowCount() const override { return query_.isActive() ? query_.recordCount() : 0; }
    QStringList fieldNames() const override { return query_.fieldNames(); }
    QVariant value(int row, int field) const override;
    QString exactText(int row, int field) const override;
    bool isNull(int row, int field) const override;

  protected:
    void moved(int row) override;

  private:
    Query& query_;
};

// A pipeline over one run of consecutive rows of a query whose rows are ordered by a field: the
// rows of one day of a statement ordered by day, say. The query is opened by its owner, the run
// chosen with selectRun(); until then the pipeline has no rows.
class QueryRunPipeline : public Pipeline {
  public:
    explicit QueryRunPipeline(Query& query, QString name = QString())
        : Pipeline(std::move(name)), query_(query) {}
    Query& query() const { return query_; }

    // The consecutive rows whose field equals the value, compared as the access layer's
    // typed values (none when the query is closed or no row matches).
    void selectRun(const QString& field, const QVariant& value);

    int rowCount() const override { return count_; }
    QStringList fieldNames() const override { return query_.fieldNames(); }
    QVariant value(int row, int field) const override;
    QString exactText(int row, int field) const override;
    bool isNull(int row, int field) const override;

  protected:
    void moved(int row) override;

  private:
    bool holds(int row) const { return row >= 0 && row < count_ && query_.isActive(); }
    Query& query_;
    int first_ = 0;
    int count_ = 0;
};

}  // namespace fluxo::platform::report
