/*
 * Builds the named, exact and decimal readings of a table on three virtual calls: rowCount(),
 * fieldNames() and value(row, field). A field name is resolved to an index first; decimals and
 * comparisons then go through isNull() and exactText(), so a subclass that overrides those changes
 * them too. An unknown name throws ReportError, while a row outside the table reads as null or
 * zero.
 */
#include "report/Pipeline.h"

#include "core/Format.h"
#include "report/Report.h"

namespace fluxo::report {

QString Pipeline::exactText(int row, int field) const {
    const QVariant v = value(row, field);
    if (v.isNull()) return QString();
    // A string keeps its own spelling even when it reads as a number, so "007" stays "007".
    if (auto d = core::toDecimal(v); d && v.metaType().id() != QMetaType::QString)
        return d->toString();
    return v.toString();
}

int Pipeline::fieldIndex(const QString& name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant Pipeline::value(int row, const QString& field) const {
    const int f = fieldIndex(field);
    // The name is checked before the row, so a misspelt field throws even on an empty table.
    if (f < 0)
        throw ReportError(QStringLiteral("Campo '%1' inexistente em '%2'").arg(field, name_));
    if (row < 0 || row >= rowCount()) return QVariant();
    return value(row, f);
}

core::Decimal Pipeline::decimal(int row, const QString& field) const {
    const int f = fieldIndex(field);
    if (f < 0)
        throw ReportError(QStringLiteral("Campo '%1' inexistente em '%2'").arg(field, name_));
    return decimal(row, f);
}

core::Decimal Pipeline::decimal(int row, int field) const {
    if (row < 0 || row >= rowCount() || isNull(row, field)) return core::Decimal();
    const QString text = exactText(row, field);
    auto d = core::Decimal::fromText(text);
    if (!d)
        throw ReportError(QStringLiteral("Valor '%1' do campo '%2' não é numérico")
                              .arg(text, fieldNames().value(field)));
    return *d;
}

bool Pipeline::sameValue(int rowA, int rowB, int field) const {
    const bool nullA = isNull(rowA, field);
    if (nullA != isNull(rowB, field)) return false;
    return nullA || exactText(rowA, field) == exactText(rowB, field);
}

void Pipeline::setCurrentRow(int row) {
    // row_ is stored first, so an override of moved() already sees the new currentRow().
    row_ = row;
    moved(row);
}

void Pipeline::first() {
    setCurrentRow(0);
    if (rowCount() > 0)
        for (auto& h : onFirst_) h(*this);
}

MemoryPipeline::MemoryPipeline(const QStringList& fields, QString name)
    : Pipeline(std::move(name)), fields_(fields) {}

QVariant MemoryPipeline::value(int row, int field) const {
    if (row < 0 || row >= rows_.size()) return QVariant();
    const QVariantList& r = rows_[row];
    // A row appended with fewer values than there are fields reads null in the missing ones.
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

}  // namespace fluxo::report
