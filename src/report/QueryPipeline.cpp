/*
 * Serves the rows of an access::Query as pipeline rows without keeping a copy of them. Each reader
 * first checks that the row is held, then adds first_ to reach the query's own row, so a narrowed
 * pipeline still counts from 0. The run is found once, when selectRun() is called: the query must
 * be open by then, and opening it later does not search again.
 */
#include "report/QueryPipeline.h"

#include <optional>

namespace fluxo::report {

void QueryPipeline::open() {
    if (!query_.isActive()) query_.open();
}

namespace {

// Numbers travel as exact decimals, never as binary floats.
// A date as the server writes it, "yyyy-mm-dd" (nothing else: the access layer reads the rest).
std::optional<QDate> isoDate(QByteArrayView t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    int n[3] = {0, 0, 0};
    for (int i = 0, k = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            // The dash moves on to the next number: "2026-12-15" fills n with 2026, 12 and 15.
            ++k;
            continue;
        }
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        n[k] = n[k] * 10 + (t[i] - '0');
    }
    return QDate(n[0], n[1], n[2]);
}

QVariant cellValue(const access::Query& query, int row, int field) {
    if (query.cellIsNull(row, field)) return QVariant();
    // The common types straight from the server's text, as the access layer reads them.
    const QByteArrayView text = query.cellText(row, field);
    switch (query.fieldType(field)) {
        case access::FieldType::Numeric:
            if (auto d = core::Decimal::fromUtf8(text)) return QVariant::fromValue(*d);
            break;
        case access::FieldType::Text:
            return QString::fromUtf8(text);
        case access::FieldType::Integer:
            return QVariant::fromValue<qlonglong>(
                QByteArray::fromRawData(text.data(), text.size()).toLongLong());
        case access::FieldType::Date:
            if (auto d = isoDate(text)) return *d;
            break;
        default:
            break;
    }
    // Reached by the remaining types and by numeric or date text that did not parse above.
    const access::Field f = query.cell(row, field);
    if (f.isNull()) return QVariant();
    if (f.type() == access::FieldType::Numeric) {
        if (auto d = core::Decimal::fromText(f.asString())) return QVariant::fromValue(*d);
    }
    return f.asVariant();
}

}  // namespace

int QueryPipeline::rowCount() const {
    // A closed query counts no rows, which makes holds() false and keeps the readers below away
    // from its cells.
    if (!query_.isActive()) return 0;
    return run_ ? count_ : query_.recordCount();
}

QVariant QueryPipeline::value(int row, int field) const {
    return holds(row) ? cellValue(query_, first_ + row, field) : QVariant();
}

QString QueryPipeline::exactText(int row, int field) const {
    return holds(row) ? QString::fromUtf8(query_.cellText(first_ + row, field)) : QString();
}

bool QueryPipeline::isNull(int row, int field) const {
    return holds(row) ? query_.cellIsNull(first_ + row, field) : true;
}

core::Decimal QueryPipeline::decimal(int row, int field) const {
    if (!holds(row) || query_.cellIsNull(first_ + row, field)) return core::Decimal();
    if (auto d = core::Decimal::fromUtf8(query_.cellText(first_ + row, field))) return *d;
    return Pipeline::decimal(row, field);  // reports the value that is not a number
}

bool QueryPipeline::sameValue(int rowA, int rowB, int field) const {
    // A row outside the pipeline counts as null in the base comparison, so two such rows are the
    // same value.
    if (!holds(rowA) || !holds(rowB)) return Pipeline::sameValue(rowA, rowB, field);
    const bool nullA = query_.cellIsNull(first_ + rowA, field);
    if (nullA != query_.cellIsNull(first_ + rowB, field)) return false;
    // The server's texts are compared byte by byte: "1.0" and "1.00" are different values here.
    return nullA || query_.cellText(first_ + rowA, field) == query_.cellText(first_ + rowB, field);
}

void QueryPipeline::moved(int row) {
    // Moving to row 0 of an empty run leaves the query where it was.
    if (holds(row)) query_.moveTo(first_ + row);
}

void QueryPipeline::selectRun(const QString& field, const QVariant& value) {
    // The reference to value is enough because the test is used only until this call returns.
    selectRun(field, [&value](const QVariant& v) { return v == value; });
}

void QueryPipeline::selectRun(const QString& field,
                              const std::function<bool(const QVariant&)>& passa) {
    run_ = true;
    // Set before the column is looked up, so a closed query or an absent field leaves an empty run
    // instead of the whole query.
    first_ = count_ = 0;
    const int column = query_.isActive() ? query_.fieldIndex(field) : -1;
    if (column < 0) return;
    const int rows = query_.recordCount();
    int row = 0;
    while (row < rows && !passa(query_.cell(row, column).asVariant())) ++row;
    first_ = row;
    while (row < rows && passa(query_.cell(row, column).asVariant())) ++row;
    // With field values 1, 1, 2, 2, 3 and a test for 2, the first loop stops at row 2 and the
    // second at row 4: first_ is 2 and count_ is 2. Matching rows after a gap are left out.
    count_ = row - first_;
}

}  // namespace fluxo::report
