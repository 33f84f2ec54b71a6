/*
 * Runs SQL over one libpq connection and gives answers as text. A test can block in scalar, or
 * call envia and later resultado to observe a statement still waiting in between. A statement the
 * server rejects comes back as text starting with ERRO, not as an exception.
 */
#include "support/Conexao.h"

#include <stdexcept>

namespace fluxo::test {

Conexao::Conexao(const QString& uri) : c_(PQconnectdb(uri.toUtf8().constData())) {
    if (PQstatus(c_) != CONNECTION_OK) {
        const std::string erro = PQerrorMessage(c_);
        // The message was copied first because PQfinish frees it with the connection.
        PQfinish(c_);
        c_ = nullptr;
        throw std::runtime_error(erro);
    }
}

void Conexao::fechar() {
    if (c_) PQfinish(c_);
    c_ = nullptr;
}

// The caller still owns r and must clear it. No rows and a null value both give empty text.
QString Conexao::texto(PGresult* r) {
    const auto st = PQresultStatus(r);
    QString v;
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
        v = "ERRO: " + QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    else if (st == PGRES_TUPLES_OK && PQntuples(r) > 0)
        v = QString::fromUtf8(PQgetvalue(r, 0, 0));
    else if (st == PGRES_COMMAND_OK)
        v = QString::fromUtf8(PQcmdTuples(r));
    return v;
}

QString Conexao::scalar(const QString& sql) {
    PGresult* r = PQexec(c_, sql.toUtf8().constData());
    const QString v = texto(r);
    PQclear(r);
    return v;
}

void Conexao::envia(const QString& sql) {
    if (!PQsendQuery(c_, sql.toUtf8().constData())) throw std::runtime_error(PQerrorMessage(c_));
}

QString Conexao::resultado() {
    QString v;
    bool primeiro = true;
    // Reading until null is required before the connection accepts another command.
    while (PGresult* r = PQgetResult(c_)) {
        const QString t = texto(r);
        // the last statement's answer, or the first error
        if (primeiro || !t.startsWith(QLatin1String("ERRO"))) v = t;
        if (t.startsWith(QLatin1String("ERRO"))) primeiro = false;
        PQclear(r);
    }
    return v;
}

bool Conexao::esperandoBloqueio(const QString& uriAdministrador) const {
    // A second connection asks, since this one may still be busy with its statement.
    Conexao adm(uriAdministrador);
    return adm.scalar(QStringLiteral("select wait_event_type = 'Lock' from pg_stat_activity"
                                     " where pid = %1")
                          .arg(PQbackendPID(c_))) == QLatin1String("t");
}

}  // namespace fluxo::test
