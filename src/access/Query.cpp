#include "access/Query.h"

#include <libpq-fe.h>

#include <algorithm>

#include "access/Database.h"
#include "access/ParsedSql.h"
#include "access/StatementWaiter.h"

namespace fluxo::access {

namespace {

FieldType typeOf(Oid oid) {
    switch (oid) {
        case 20:  // int8
        case 21:  // int2
        case 23:  // int4
        case 26:  // oid
            return FieldType::Integer;
        case 1700:
            return FieldType::Numeric;
        case 700:
        case 701:
            return FieldType::Float;
        case 1082:
            return FieldType::Date;
        case 1114:
        case 1184:
            return FieldType::DateTime;
        case 16:
            return FieldType::Boolean;
        case 18:    // char
        case 19:    // name
        case 25:    // text
        case 1042:  // bpchar
        case 1043:  // varchar
        case 705:   // unknown
            return FieldType::Text;
        default:
            return FieldType::Other;
    }
}

// OIDs of the declared types, used when the server cannot tell a parameter's type from the
// statement alone.
Oid declaredOid(Param::Type t) {
    switch (t) {
        case Param::Type::Integer:
            return 20;
        case Param::Type::Float:
            return 701;
        case Param::Type::Numeric:
            return 1700;
        case Param::Type::Date:
            return 1082;
        default:
            return 25;
    }
}

QString errorText(const PGresult* r, PGconn* c) {
    QString text = r ? QString::fromUtf8(PQresultErrorMessage(r)).trimmed() : QString();
    if (text.isEmpty()) text = QString::fromUtf8(PQerrorMessage(c)).trimmed();
    if (text.isEmpty()) text = QStringLiteral("the database did not answer");
    return text;
}

}  // namespace

struct Query::Result {
    PGresult* res = nullptr;
    int rows = 0;
    int cols = 0;
    QStringList names;
    QList<FieldType> types;
    ~Result() {
        if (res) PQclear(res);
    }
};

Query::Query(const QString& databaseAlias) : alias_(databaseAlias) {}
Query::~Query() = default;

void Query::setDatabaseAlias(const QString& alias) {
    close();
    alias_ = alias;
}

void Query::setSql(const QStringList& lines) {
    close();
    const QList<Param> previous = params_;
    lines_ = lines;
    rebuildParams(previous);
}

void Query::setSqlText(const QString& text) {
    // As a list of lines reads a text: one line break at the very end ends the last line.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
    setSql(text.isEmpty() ? QStringList() : t.split(QLatin1Char('\n')));
}

void Query::rebuildParams(const QList<Param>& previous) {
    params_.clear();
    for (const QString& name : parseSqlParams(sqlText()).names) {
        Param p(name);
        for (const Param& old : previous) {
            if (old.name().compare(name, Qt::CaseInsensitive) == 0) {
                p = old;
                break;
            }
        }
        params_ << p;
    }
}

QList<Param> Query::params() const {
    return params_;
}

bool Query::hasParam(const QString& name) const {
    for (const Param& p : params_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

Param& Query::paramByName(const QString& name) {
    for (Param& p : params_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return p;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

void Query::addBeforeOpen(std::function<void(Query&)> hook) {
    beforeOpen_.push_back(std::move(hook));
}

void Query::open() {
    close();
    for (auto& hook : beforeOpen_) hook(*this);
    run(true);
}

void Query::execSql() {
    close();
    run(false);
}

void Query::close() {
    result_.reset();
    active_ = false;
    row_ = 0;
}

namespace {

// Sets the query's run settings on the connection and puts the values it found back when it goes
// out of scope. Inside a transaction both are transaction-local (SET LOCAL), so whatever the
// transaction's end makes of the session's settings is what it would have made without the run;
// outside one they are session settings. A setting the server refuses fails the run before its
// statement.
class RunSettings {
  public:
    RunSettings(PGconn* conn, const QList<QPair<QString, QString>>& settings)
        : conn_(conn), local_(PQtransactionStatus(conn) == PQTRANS_INTRANS ? "true" : "false") {
        for (const auto& [name, value] : settings) {
            const QByteArray n = name.toUtf8(), v = value.toUtf8();
            const char* args[3] = {n.constData(), v.constData(), local_};
            PGresult* r = PQexecParams(
                conn_, "SELECT current_setting($1), set_config($1, $2, CAST($3 AS boolean))", 3,
                nullptr, args, nullptr, nullptr, 0);
            if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                const QString text = errorText(r, conn_);
                const QString state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
                PQclear(r);
                restore();
                throw DatabaseError(text, state);
            }
            saved_.append({n, QByteArray(PQgetvalue(r, 0, 0))});
            PQclear(r);
        }
    }
    ~RunSettings() { restore(); }
    RunSettings(const RunSettings&) = delete;
    RunSettings& operator=(const RunSettings&) = delete;

  private:
    void restore() {
        // Last set, first put back. In a transaction the statement's failure aborted, this is
        // refused, and the rollback undoes the settings instead.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            const char* args[3] = {it->first.constData(), it->second.constData(), local_};
            PQclear(PQexecParams(conn_, "SELECT set_config($1, $2, CAST($3 AS boolean))", 3,
                                 nullptr, args, nullptr, nullptr, 0));
        }
        saved_.clear();
    }

    PGconn* conn_;
    const char* local_;
    QList<QPair<QByteArray, QByteArray>> saved_;
};

// While a statement of the library runs, its session holds the shared form of the suite's
// maintenance lock (an advisory lock of the program's number), which "fluxo db init" takes in
// its exclusive form before it changes any object: the set-up waits for the statements running
// and the statements that come later wait for the set-up, and neither waits for the other while
// holding the locks of the tables it reads, so they never deadlock. Inside a transaction it is
// held until the transaction ends, as the tables' locks are (and nothing is left to release in
// a transaction that the statement's failure aborted); outside one, for the statement alone.
// Waited for as the statement is (the event loop keeps turning, a cancel stops the wait); a
// session that cannot take it runs its statement all the same.
class MaintenanceLock {
  public:
    MaintenanceLock(PGconn* conn, int lockTimeout)
        : conn_(conn), session_(PQtransactionStatus(conn) != PQTRANS_INTRANS) {
        // at once when no set-up runs (nearly always); else waited for
        PGresult* t = PQexec(conn_, session_ ? "SELECT pg_try_advisory_lock_shared(8142)"
                                             : "SELECT pg_try_advisory_xact_lock_shared(8142)");
        const bool answered = PQresultStatus(t) == PGRES_TUPLES_OK && PQntuples(t) == 1;
        const bool at = answered && qstrcmp(PQgetvalue(t, 0, 0), "t") == 0;
        PQclear(t);
        // taken; or refused by the session's state (an aborted transaction), which the
        // statement will report
        if (at || !answered) {
            held_ = at && session_;
            return;
        }
        PGresult* r = StatementWaiter::exec(conn_,
                                            session_ ? "SELECT pg_advisory_lock_shared(8142)"
                                                     : "SELECT pg_advisory_xact_lock_shared(8142)",
                                            0, nullptr, nullptr);
        if (!r && StatementWaiter::cancelledBeforeStart())
            throw DatabaseError(QStringLiteral("A consulta foi cancelada."),
                                QStringLiteral("57014"));
        const bool ok = r && PQresultStatus(r) == PGRES_TUPLES_OK;
        const QString state =
            r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
        const QString text = r && !ok ? errorText(r, conn_) : QString();
        PQclear(r);
        // a wait cancelled, or ended by the bound on lock waits, ends the statement too
        if (state == QLatin1String("57014")) throw DatabaseError(text, state);
        if (state == QLatin1String("55P03")) {
            const QString summary =
                QStringLiteral(
                    "A consulta ao banco de dados esperou mais de %1 s pela atualização "
                    "dos objetos do banco (fluxo db init) e foi cancelada. Tente de "
                    "novo quando ela terminar.")
                    .arg(lockTimeout);
            throw DatabaseError(summary + QLatin1Char('\n') + text, state, summary);
        }
        held_ = ok && session_;
    }
    ~MaintenanceLock() {
        if (held_) PQclear(PQexec(conn_, "SELECT pg_advisory_unlock_shared(8142)"));
    }
    MaintenanceLock(const MaintenanceLock&) = delete;
    MaintenanceLock& operator=(const MaintenanceLock&) = delete;

  private:
    PGconn* conn_;
    bool session_;       // outside a transaction: released after the statement
    bool held_ = false;  // a session lock to release
};

}  // namespace

void Query::run(bool wantRows) {
    const ParsedSql parsed = parseSqlParams(sqlText());
    if (parsed.text.trimmed().isEmpty()) throw DatabaseError(QStringLiteral("No SQL statement"));
    for (const Param& p : params_) {
        if (!p.isBound())
            throw DatabaseError(QStringLiteral("Parameter '%1' has no value").arg(p.name()));
    }
    Database* db = Database::find(alias_);
    if (!db) throw DatabaseError(QStringLiteral("Database '%1' not found").arg(alias_));
    PGconn* conn = db->handle();
    // A statement that fails because the session is gone (the network, a server restart) fails
    // with the connection-lost error; the next statement opens the connection again.
    try {
        // A null value is written as the keyword NULL, which takes its type from where it stands
        // (a bound null of unknown type cannot stand in "IS NULL"); every other value is bound.
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        std::vector<Oid> asLiteral, declared;
        QStringList placeholder;
        for (const Param& p : params_) {
            if (p.isNull()) {
                placeholder << QStringLiteral("NULL");
                continue;
            }
            texts.push_back(p.wireText());
            // Dates travel typed (date arithmetic and comparisons need it); everything else first
            // lets the server take the type from where the parameter stands, like a literal.
            asLiteral.push_back(p.type() == Param::Type::Date ? 1082 : 0);
            declared.push_back(declaredOid(p.type()));
            placeholder << QLatin1Char('$') + QString::number(texts.size());
        }
        const int n = int(texts.size());
        for (const QByteArray& t : texts) values.push_back(t.constData());
        QString statement = parsed.pieces.value(0);
        for (int k = 0; k < parsed.occurrences.size(); ++k)
            statement += placeholder[parsed.occurrences[k]] + parsed.pieces.value(k + 1);
        const QByteArray stmt = statement.toUtf8();

        // The database's bound on lock waits first; the query's own settings may override it.
        const int lockTimeout = db->lockTimeout();
        QList<QPair<QString, QString>> runSettings;
        if (lockTimeout > 0)
            runSettings.append(
                {QStringLiteral("lock_timeout"), QStringLiteral("%1s").arg(lockTimeout)});
        runSettings += runSettings_;
        RunSettings settings(conn, runSettings);
        MaintenanceLock maintenance(conn, lockTimeout);
        // Through the event loop while a window waits for it (see StatementWaiter).
        auto exec = [&](const std::vector<Oid>& oids) {
            PGresult* r = StatementWaiter::exec(
                conn, stmt.constData(), n, n ? oids.data() : nullptr, n ? values.data() : nullptr);
            if (!r && StatementWaiter::cancelledBeforeStart())
                throw DatabaseError(QStringLiteral("A consulta foi cancelada."),
                                    QStringLiteral("57014"));
            return r;
        };
        auto failed = [](PGresult* r) {
            const auto st = PQresultStatus(r);
            return !(st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK);
        };

        // A parameter whose type the statement does not reveal (":x IS NULL" alone, a bare
        // select-list item, an ambiguous operator) is retried once with the bound value's type.
        // Inside a transaction the first attempt runs under a savepoint so that the retry is
        // possible.
        const bool retryable = asLiteral != declared;
        const bool inTransaction = PQtransactionStatus(conn) == PQTRANS_INTRANS;
        const bool savepoint = retryable && inTransaction;
        if (savepoint) PQclear(PQexec(conn, "SAVEPOINT fluxo_param_types"));
        PGresult* r = exec(asLiteral);
        if (retryable && failed(r)) {
            const QString state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
            if (state == QLatin1String("42P18") || state == QLatin1String("42P08") ||
                state == QLatin1String("42725") || state == QLatin1String("42883")) {
                if (savepoint) PQclear(PQexec(conn, "ROLLBACK TO SAVEPOINT fluxo_param_types"));
                if (!savepoint || PQtransactionStatus(conn) == PQTRANS_INTRANS) {
                    PGresult* second = exec(declared);
                    if (!failed(second)) {
                        PQclear(r);
                        r = second;
                    } else {
                        PQclear(second);
                    }
                }
            }
        }
        if (failed(r)) {
            QString text = errorText(r, conn);
            const QString state =
                r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
            QString summary =
                r ? QString::fromUtf8(PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) : QString();
            // The lock wait ended by the bound above (not a NOWAIT refusal, raised elsewhere).
            const bool lockWait = r && state == QLatin1String("55P03") &&
                                  (qstrcmp(PQresultErrorField(r, PG_DIAG_SOURCE_FUNCTION),
                                           "ProcessInterrupts") == 0 ||
                                   summary.contains(QLatin1String("lock timeout")));
            if (r) PQclear(r);
            if (lockWait && lockTimeout > 0) {
                summary =
                    QStringLiteral(
                        "A consulta ao banco de dados esperou mais de %1 s por um bloqueio de "
                        "outro programa e foi cancelada. Tente de novo quando o outro programa "
                        "terminar.")
                        .arg(lockTimeout);
                text = summary + QLatin1Char('\n') + text;
            }
            throw DatabaseError(text, state, summary);
        }
        if (savepoint) PQclear(PQexec(conn, "RELEASE SAVEPOINT fluxo_param_types"));

        auto result = std::make_shared<Result>();
        result->res = r;
        const char* affected = PQcmdTuples(r);
        rowsAffected_ = affected && *affected ? QByteArray(affected).toInt() : 0;
        if (!wantRows) return;
        result->rows = PQntuples(r);
        result->cols = PQnfields(r);
        for (int c = 0; c < result->cols; ++c) {
            result->names << QString::fromUtf8(PQfname(r, c));
            result->types << typeOf(PQftype(r, c));
        }
        result_ = result;
        active_ = true;
        row_ = 0;
    } catch (const DatabaseError& e) {
        if (!e.isConnectionLost() &&
            (PQstatus(conn) != CONNECTION_OK || isConnectionFailure(e.sqlState())))
            throw DatabaseError::connectionLost(e.message());
        throw;
    }
}

int Query::recordCount() const {
    return result_ ? result_->rows : 0;
}
bool Query::eof() const {
    return row_ >= recordCount();
}
void Query::first() {
    row_ = 0;
}
void Query::next() {
    if (row_ < recordCount()) ++row_;
}
void Query::last() {
    row_ = recordCount() > 0 ? recordCount() - 1 : 0;
}
void Query::moveTo(int row) {
    row_ = std::clamp(row, 0, recordCount());
}

int Query::fieldCount() const {
    return result_ ? result_->cols : 0;
}
QStringList Query::fieldNames() const {
    return result_ ? result_->names : QStringList();
}
QString Query::fieldName(int column) const {
    return result_ && column >= 0 && column < result_->cols ? result_->names[column] : QString();
}
FieldType Query::fieldType(int column) const {
    return result_ && column >= 0 && column < result_->cols ? result_->types[column]
                                                            : FieldType::Other;
}

int Query::fieldIndex(const QString& name) const {
    if (!result_) return -1;
    for (int c = 0; c < result_->cols; ++c)
        if (result_->names[c].compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

Field Query::cell(int row, int column) const {
    if (!result_ || column < 0 || column >= result_->cols) return Field();
    const QString& name = result_->names[column];
    const FieldType type = result_->types[column];
    if (row < 0 || row >= result_->rows) return Field(name, type, QString(), true);
    if (PQgetisnull(result_->res, row, column)) return Field(name, type, QString(), true);
    return Field(name, type,
                 QString::fromUtf8(PQgetvalue(result_->res, row, column),
                                   PQgetlength(result_->res, row, column)),
                 false);
}

QByteArrayView Query::cellText(int row, int column) const {
    if (cellIsNull(row, column)) return {};
    return QByteArrayView(PQgetvalue(result_->res, row, column),
                          PQgetlength(result_->res, row, column));
}

bool Query::cellIsNull(int row, int column) const {
    if (!result_ || column < 0 || column >= result_->cols || row < 0 || row >= result_->rows)
        return true;
    return PQgetisnull(result_->res, row, column);
}

Field Query::field(int column) const {
    // Past the end the last row stays the current one.
    const int row = std::min(row_, recordCount() - 1);
    return cell(row, column);
}

Field Query::fieldByName(const QString& name) const {
    const int c = fieldIndex(name);
    if (c < 0) throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return field(c);
}

namespace {

// "12.50" and "12.5" are the same number; so are "-0" and "0".
QString canonicalNumber(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) t.remove(0, 1);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0'))) t.chop(1);
        if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    }
    while (t.size() > 1 && t.startsWith(QLatin1Char('0')) && t[1] != QLatin1Char('.'))
        t.remove(0, 1);
    if (t.isEmpty() || t == QLatin1String("0")) return QStringLiteral("0");
    return negative ? QLatin1Char('-') + t : t;
}

QString variantText(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(v.toDouble(), 'g', 15);
        default:
            return v.toString();
    }
}

}  // namespace

bool Query::locate(const QString& name, const QVariant& value, bool caseInsensitive) {
    const int c = fieldIndex(name);
    if (c < 0) throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    const FieldType type = fieldType(c);
    const bool numeric =
        type == FieldType::Integer || type == FieldType::Numeric || type == FieldType::Float;
    const QString wanted = numeric ? canonicalNumber(variantText(value)) : variantText(value);
    for (int r = 0; r < recordCount(); ++r) {
        const Field f = cell(r, c);
        if (value.isNull() || f.isNull()) {
            if (value.isNull() && f.isNull()) {
                row_ = r;
                return true;
            }
            continue;
        }
        const QString have = numeric ? canonicalNumber(f.asString()) : f.asString();
        const bool same = numeric ? have == wanted
                                  : have.compare(wanted, caseInsensitive ? Qt::CaseInsensitive
                                                                         : Qt::CaseSensitive) == 0;
        if (same) {
            row_ = r;
            return true;
        }
    }
    return false;
}

}  // namespace fluxo::access
