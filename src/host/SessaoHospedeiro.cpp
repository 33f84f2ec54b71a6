#include "host/SessaoHospedeiro.h"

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
void writeHandOffRows(QSqlDatabase& db, int idioma, int empresa) {
    const QList<QPair<QString, QString>> rows = {
        {"SERVER NAME", db.hostName()},
        {"PORT", db.port() > 0 ? QString::number(db.port()) : QString()},
        {"DATABASE NAME", db.databaseName()},
        {"USER NAME", db.userName()},
        {"LANGUAGE", QString::number(idioma)},
        {"DEFAULT COMPANY", QString::number(empresa)},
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
    const int empresa = q.value(0).toInt();
    return chooseCompany(db, empresa);
}

}  // namespace

FalhaSessao descreveFalha(const std::exception& e) {
    const QString linha = QString::fromUtf8(e.what());
    if (const auto* conexao = dynamic_cast<const access::ConnectionFailure*>(&e))
        return {access::ConnectionFailure::mensagem() +
                    QStringLiteral(" Verifique o endereço do banco de dados (--db ou FLUXO_DB), "
                                   "se o servidor está no ar e se o usuário pode entrar nele."),
                conexao->detalhes(), linha};
    return {QStringLiteral("Não foi possível preparar a sessão do banco de dados."), linha, linha};
}

SessaoHospedeiro::SessaoHospedeiro(QString uri, int idioma, int empresa, QString nomeConexao)
    : uri_(std::move(uri)),
      idioma_(idioma),
      empresaPedida_(empresa),
      nomeConexao_(std::move(nomeConexao)) {}

SessaoHospedeiro::~SessaoHospedeiro() {
    if (!db_.isValid()) return;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(nomeConexao_);
}

void SessaoHospedeiro::open() {
    if (isOpen()) return;
    db_ = access::openDatabaseFromUri(uri_, nomeConexao_);  // nothing left behind on failure
    try {
        preparaSessao(empresaPedida_);
    } catch (...) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(nomeConexao_);
        throw;
    }
}

void SessaoHospedeiro::reopen() {
    if (!db_.isValid()) {
        open();
        return;
    }
    // The same handle opened again: the plug-in's copy of it shares the new connection.
    access::reopenDatabase(db_);
    try {
        preparaSessao(empresa_);
    } catch (...) {
        db_.close();  // a session not prepared is not handed over: the next statement asks again
        throw;
    }
}

void SessaoHospedeiro::preparaSessao(int empresa) {
    empresa_ = chooseCompany(db_, empresa);
    writeHandOffRows(db_, idioma_, empresa_);
}

}  // namespace fluxo::host
