/*
 * Reads report cells straight from the query by row and field, answering null or empty for rows
 * outside rowCount(), which is 0 while the query is closed; moving the pipeline carries an open
 * query along.
 */
#include "platform/report/QueryPipeline.h"

namespace fluxo::platform::report {

void QueryPipeline::open() {
    if (!query_.isActive()) query_.open();
}

QVariant QueryPipeline::value(int row, int field) const {
    if (row < 0 || row >= rowCount()) return QVariant();
    const Field f = query_.cell(row, field);
    if (f.isNull()) return QVariant();
    // Numbers travel as exact decimals, never as binary floats.
    if (f.type() == FieldType::Numeric) {
        // Text that Decimal cannot parse falls through to the field's own variant.
        if (auto d = Decimal::fromText(f.asString())) return QVariant::fromValue(*d);
    }
    return f.asVariant();
}

QString QueryPipeline::exactText(int row, int field) const {
    if (row < 0 || row >= rowCount()) return QString();
    return query_.cell(row, field).asString();
}

bool QueryPipeline::isNull(int row, int field) const {
    if (row < 0 || row >= rowCount()) return true;
    return query_.cell(row, field).isNull();
}

void QueryPipeline::moved(int row) {
    if (query_.isActive()) query_.moveTo(row);
}

}  // namespace fluxo::platform::report
