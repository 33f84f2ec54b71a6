/*
 * Presents the rows of a Query to Qt views and keeps a column of ticks beside them. queryColumn()
 * turns a view's column number into a query column, and data() reads that cell and formats it
 * through displayText(). The ticks sit in checks_, one entry per fetched row, so loadChecks() must
 * run again whenever the rows or the check field change, within the same model reset. Opening or
 * closing the query directly bypasses that reset and leaves views and ticks out of step with the
 * rows.
 */
#include "access/QueryModel.h"
#include "core/Format.h"
#include "core/FormatSettings.h"

#include <QLocale>

namespace fluxo::access {

QueryModel::QueryModel(Query* query, QObject* parent) : QAbstractTableModel(parent), query_(query) {
    loadChecks();
}

// Ticks survive a change of columns because they are kept by row, not by column.
void QueryModel::setColumns(const QList<Column>& columns) {
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

int QueryModel::queryColumn(int column) const {
    if (!query_ || column < 0) return -1;
    if (columns_.isEmpty()) return column < query_->fieldCount() ? column : -1;
    if (column >= columns_.size()) return -1;
    // Looked up by name on each call, so the list still fits after new SQL reorders the fields.
    // With columns B, A over query fields A, B, column 0 gives 1.
    return query_->fieldIndex(columns_[column].field);
}

QString QueryModel::fieldName(int column) const {
    const int c = queryColumn(column);
    if (c >= 0) return query_->fieldName(c);
    // A configured column the query cannot supply still has its name, which headers and the check
    // column comparison rely on.
    if (!columns_.isEmpty() && column >= 0 && column < columns_.size())
        return columns_[column].field;
    return QString();
}

// Searches the shown columns, so a field that is fetched but not shown gives -1. The first match
// wins when a field is shown twice.
int QueryModel::columnOfField(const QString& field) const {
    for (int c = 0; c < columnCount(); ++c)
        if (fieldName(c).compare(field, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

void QueryModel::open() {
    beginResetModel();
    try {
        query_->open();
    } catch (...) {
        // The reset must be ended before the exception leaves, or views would stay in the middle
        // of it. Ticks are reloaded to match whatever state the query was left in.
        loadChecks();
        endResetModel();
        throw;
    }
    loadChecks();
    endResetModel();
}

void QueryModel::close() {
    beginResetModel();
    query_->close();
    loadChecks();
    endResetModel();
}

void QueryModel::setSql(const QStringList& lines) {
    beginResetModel();
    query_->setSql(lines);
    loadChecks();
    endResetModel();
}

// Drops the user's ticks and starts again from the fetched values of the new field.
void QueryModel::setCheckField(const QString& field) {
    beginResetModel();
    checkField_ = field;
    loadChecks();
    endResetModel();
}

void QueryModel::loadChecks() {
    checks_.clear();
    if (!query_ || checkField_.isEmpty() || !query_->isActive()) return;
    const int c = query_->fieldIndex(checkField_);
    // Sized by rows even when the query lacks the field: c is then -1, each tick starts off, and
    // the column can still be ticked.
    checks_.resize(query_->recordCount());
    for (int r = 0; r < checks_.size(); ++r)
        checks_[r] = c >= 0 && query_->cell(r, c).asInteger() != 0;
}

bool QueryModel::isChecked(int row) const {
    return row >= 0 && row < checks_.size() && checks_[row];
}

void QueryModel::setChecked(int row, bool on) {
    // Setting a tick to the value it has emits nothing, so a slot that writes the same value back
    // does not loop.
    if (row < 0 || row >= checks_.size() || bool(checks_[row]) == on) return;
    checks_[row] = on;
    const int c = columnOfField(checkField_);
    // With the check field not shown there is no cell to repaint, but the tick is kept and
    // checksChanged() still reports it.
    if (c >= 0) emit dataChanged(index(row, c), index(row, c), {Qt::CheckStateRole});
    emit checksChanged();
}

void QueryModel::setAllChecked(bool on) {
    for (auto& v : checks_) v = on;
    const int c = columnOfField(checkField_);
    // Without rows the last index would be row -1, hence the test. One range covers the whole
    // column instead of a signal per row.
    if (c >= 0 && !checks_.isEmpty())
        emit dataChanged(index(0, c), index(int(checks_.size()) - 1, c), {Qt::CheckStateRole});
    emit checksChanged();
}

void QueryModel::invertChecks() {
    for (auto& v : checks_) v = !v;
    const int c = columnOfField(checkField_);
    if (c >= 0 && !checks_.isEmpty())
        emit dataChanged(index(0, c), index(int(checks_.size()) - 1, c), {Qt::CheckStateRole});
    emit checksChanged();
}

QVariant QueryModel::fieldValue(int row, const QString& field) const {
    // The local tick wins over the fetched value, so callers see what the user chose.
    if (!checkField_.isEmpty() && field.compare(checkField_, Qt::CaseInsensitive) == 0 &&
        row >= 0 && row < checks_.size())
        return QVariant::fromValue<qlonglong>(checks_[row] ? 1 : 0);
    if (!query_) return QVariant();
    const int c = query_->fieldIndex(field);
    return c < 0 ? QVariant() : query_->value(row, c);
}

int QueryModel::rowCount(const QModelIndex& parent) const {
    // Cells of a table have no children, so a valid parent has no rows.
    if (parent.isValid() || !query_ || !query_->isActive()) return 0;
    return query_->recordCount();
}

int QueryModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !query_) return 0;
    // Configured columns count even while the query is closed, so the headers remain over an empty
    // grid.
    if (!columns_.isEmpty()) return int(columns_.size());
    return query_->isActive() ? query_->fieldCount() : 0;
}

QString QueryModel::displayText(const Field& f) {
    if (f.isNull()) return QString();
    const QLocale loc = core::formatLocale();
    switch (f.type()) {
        case FieldType::Date:
            return f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
        case FieldType::DateTime:
            return f.asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        case FieldType::Numeric: {
            // Every digit of the server's text, exact; only the separators follow the locale.
            // The server's text as it is when it is no plain decimal ("NaN") or has more places
            // than an amount holds.
            const QString t = f.asString();
            const qsizetype dot = t.indexOf(QLatin1Char('.'));
            const int decimals = dot < 0 ? 0 : int(t.size() - dot - 1);
            const auto d = core::Decimal::fromText(t);
            if (!d || decimals > core::Decimal::kScale) return t;
            QString format = QStringLiteral("#,0");
            // Takes as many places as the text has: "1234.50" has its dot at 4 and length 7,
            // giving 2 decimals and the format "#,0.00", which keeps the trailing zero.
            if (decimals > 0) format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
            return core::formatNumber(*d, format, loc);
        }
        case FieldType::Float: {
            // Keep the server's digits; only the separators follow the locale.
            const QString t = f.asString();
            bool ok = false;
            const double d = t.toDouble(&ok);
            // Text with an exponent is returned as it is, since counting characters after the dot
            // would go wrong: "1.5e10" would give 4 decimals.
            if (!ok || t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return t;
            const qsizetype dot = t.indexOf(QLatin1Char('.'));
            const int decimals = dot < 0 ? 0 : int(t.size() - dot - 1);
            return loc.toString(d, 'f', decimals);
        }
        default:
            return f.asString();
    }
}

QVariant QueryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !query_) return QVariant();
    const int c = queryColumn(index.column());
    // Decided by the shown name and before c is tested, so a check column without a query field
    // still works.
    const bool isCheck = !checkField_.isEmpty() &&
                         fieldName(index.column()).compare(checkField_, Qt::CaseInsensitive) == 0;
    if (isCheck) {
        if (role == Qt::CheckStateRole) return isChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole) return QVariant::fromValue<qlonglong>(isChecked(index.row()));
        // No display text, so the fetched 0/1 is not drawn beside the tick box.
        return QVariant();
    }
    if (c < 0) return QVariant();
    const Field f = query_->cell(index.row(), c);
    switch (role) {
        case Qt::DisplayRole:
            return displayText(f);
        case Qt::EditRole:
            return f.asVariant();
        case Qt::TextAlignmentRole:
            if (f.type() == FieldType::Integer || f.type() == FieldType::Numeric ||
                f.type() == FieldType::Float)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return QVariant();
    }
}

bool QueryModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || checkField_.isEmpty() ||
        fieldName(index.column()).compare(checkField_, Qt::CaseInsensitive) != 0)
        return false;
    // Check states compare with Qt::Checked, so a partial state counts as off, while an edit value
    // ticks on any nonzero number. setChecked() emits the signals for both.
    if (role == Qt::CheckStateRole)
        setChecked(index.row(), value.toInt() == Qt::Checked);
    else if (role == Qt::EditRole)
        setChecked(index.row(), value.toInt() != 0);
    else
        return false;
    return true;
}

Qt::ItemFlags QueryModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // This flag lets a view's delegate toggle the box through setData(). No cell gets the editable
    // flag, so the others stay read-only.
    if (!checkField_.isEmpty() &&
        fieldName(index.column()).compare(checkField_, Qt::CaseInsensitive) == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The base class numbers the rows, starting at 1.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        if (!columns_.isEmpty() && section >= 0 && section < columns_.size() &&
            !columns_[section].caption.isNull())
            return columns_[section].caption;
        return fieldName(section);
    }
    if (role == Qt::TextAlignmentRole) {
        if (!columns_.isEmpty() && section >= 0 && section < columns_.size())
            return QVariant::fromValue(columns_[section].headerAlignment);
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    return QVariant();
}

}  // namespace fluxo::access
