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

}  // namespace fluxo::platform::report
