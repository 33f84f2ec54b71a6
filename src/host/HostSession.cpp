#include "host/HostSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "access/ConnectionUri.h"

namespace fluxo::host {

namespace {

void exec(QSqlQuery& q) {
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
}

// The hand-off rows: the connection parameters (never a password), the language and the
// company. Written on the connection the library will attach to.
void writeHandOffRows(QSqlDatabase& db, int language, int company) {
    const QList<QPair<QString, QString>> rows = {
        {"SERVER NAME", db.hostName()},
        {"PORT", db.port() > 0 ? QString::number(db.port()) : QString()},
        {"DATABASE NAME", db.databaseName()},
        {"USER NAME", db.userName()},
        {"LANGUAGE", QString::number(language)},
        {"DEFAULT COMPANY", QString::number(company)},
    };
    QSqlQuery q(db);
    q.prepare("select current_setting('transaction_read_only')");
    exec(q);
    if (q.next() && q.value(0).toString() == QLatin1String("on")) {
        // a server that refuses writes (a hot standby): the same rows in the session setting
        // that the hand-off view reads besides its table
        QJsonArray setting;
        int order = 0;
        for (const auto& [name, value] : rows)
            setting.append(
                QJsonObject{{"name", "*BDE*" + name}, {"c_value", value}, {"n_value", ++order}});
        q.prepare("select set_config('kelvo.sessao', ?, false)");
        q.bindValue(0, QString::fromUtf8(QJsonDocument(setting).toJson(QJsonDocument::Compact)));
        exec(q);
        return;
    }
    q.prepare("insert into kelvo.kelvo_session (name, c_value, n_value) values (?, ?, ?)");
    int order = 0;
    for (const auto& [name, value] : rows) {
        q.bindValue(0, "*BDE*" + name);
        q.bindValue(1, value);
        q.bindValue(2, ++order);
        exec(q);
    }
}

int chooseCompany(QSqlDatabase& db, int wanted) {
    QSqlQuery q(db);
    if (wanted > 0) {
        q.prepare("select pkg_kelvo.set_empresa(?)");
        q.bindValue(0, wanted);
        exec(q);
        return wanted;
    }
    q.prepare("select min(codigo_empresa) from kelvo.empresas_permitidas");
    exec(q);
    if (!q.next() || q.value(0).isNull())
        throw std::runtime_error("the user may work with no company");
    const int company = q.value(0).toInt();
    return chooseCompany(db, company);
}

}  // namespace

SessionFailure describeFailure(const std::exception& e) {
    const QString line = QString::fromUtf8(e.what());
    if (const auto* connection = dynamic_cast<const access::ConnectionFailure*>(&e))
        return {access::ConnectionFailure::message() +
                    QStringLiteral(" Verifique o endereço do banco de dados (--db ou FLUXO_DB), "
                                   "se o servidor está no ar e se o usuário pode entrar nele."),
                connection->details(), line};
    return {QStringLiteral("Não foi possível preparar a sessão do banco de dados."), line, line};
}

HostSession::HostSession(QString uri, int language, int company, QString connectionName)
    : uri_(std::move(uri)),
      language_(language),
      requestedCompany_(company),
      connectionName_(std::move(connectionName)) {}

HostSession::~HostSession() {
    if (!db_.isValid()) return;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

void HostSession::open() {
    if (isOpen()) return;
    db_ = access::openDatabaseFromUri(uri_, connectionName_);  // nothing left behind on failure
    try {
        prepareSession(requestedCompany_);
    } catch (...) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
        throw;
    }
}

void HostSession::reopen() {
    if (!db_.isValid()) {
        open();
        return;
    }
    // The same handle opened again: the plug-in's copy of it shares the new connection.
    access::reopenDatabase(db_);
    try {
        prepareSession(company_);
    } catch (...) {
        db_.close();  // a session not prepared is not handed over: the next statement asks again
        throw;
    }
}

void HostSession::prepareSession(int company) {
    company_ = chooseCompany(db_, company);
    writeHandOffRows(db_, language_, company_);
}

}  // namespace fluxo::host
