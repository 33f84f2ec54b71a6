/*
 * Brings up a standby server through the project's script and lets a test wait until it has caught
 * up with the primary. Folder and port are read out of the template URI by libpq's own parser, and
 * the standby's URI differs from the primary's only in its host. Waiting compares write-ahead log
 * positions, polled over short-lived connections.
 */
#include "support/Replica.h"

#include <libpq-fe.h>

#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QThread>
#include <stdexcept>

#include "support/TestDb.h"

namespace fluxo::test {

namespace {

QString opcao(const QString& uri, const char* nome) {
    char* erro = nullptr;
    PQconninfoOption* opts = PQconninfoParse(uri.toUtf8().constData(), &erro);
    if (!opts) {
        if (erro) PQfreemem(erro);
        throw std::runtime_error("bad test database URI");
    }
    QString valor;
    // val is null for a key the URI doesn't give, which leaves valor empty; portaServidor() then
    // falls back to 5432.
    for (PQconninfoOption* o = opts; o->keyword; ++o)
        if (qstrcmp(o->keyword, nome) == 0 && o->val) valor = QString::fromUtf8(o->val);
    PQconninfoFree(opts);
    return valor;
}

// Opens and closes a connection for each call. No row gives an empty string, while a failed
// connection or statement throws.
QString escalar(const QString& uri, const char* sql) {
    PGconn* c = PQconnectdb(uri.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const std::string m = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("standby: " + m);
    }
    PGresult* r = PQexec(c, sql);
    const QString v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0
                          ? QString::fromUtf8(PQgetvalue(r, 0, 0))
                          : QString();
    // Copied before PQclear, which frees the text it points to; it is empty when the statement
    // succeeded.
    const std::string erro = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
    if (!erro.empty()) throw std::runtime_error("standby: " + erro);
    return v;
}

}  // namespace

QString pastaPrimario() {
    return opcao(TestDb::templateUri(), "host");
}
QString portaServidor() {
    const QString porta = opcao(TestDb::templateUri(), "port");
    return porta.isEmpty() ? QStringLiteral("5432") : porta;
}
QString pastaReplica() {
    return pastaPrimario() + QStringLiteral("/standby");
}

QString standbyUri(const QString& uri) {
    const QString pasta = pastaPrimario();
    QLockFile trava(pasta + QStringLiteral("/standby-teste.lock"));
    // With 0 the lock never goes stale by age. The script may run for five minutes, well past
    // QLockFile's default of 30 seconds, and another process must not take the lock over
    // meanwhile.
    trava.setStaleLockTime(0);
    if (!trava.lock()) throw std::runtime_error("cannot lock the standby's start");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FLUXO_PG_DIR"), pasta);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), {QStringLiteral(FLUXO_SOURCE_DIR "/scripts/db.sh"),
                                     QStringLiteral("standby"), QStringLiteral("start")});
    p.waitForFinished(300000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("db.sh standby start: " + p.readAll().toStdString());
    // libpq takes the last host given, so this replaces the primary's socket folder and keeps
    // port, database and login. It needs `uri` in key=value form.
    return uri + QStringLiteral(" host='%1'").arg(pastaReplica());
}

void esperaReplica(TestDb& primario, const QString& replicaUri) {
    // a commit of its own, so that the standby's replay time is that of this moment
    primario.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS public.marca_replica (x int);"
                       "INSERT INTO public.marca_replica VALUES (1);"));
    // Read after the commit above, so the position covers the marker row and everything committed
    // before it.
    const QString lsn = primario.scalar(QStringLiteral("SELECT pg_current_wal_lsn()"));
    // The cast compares positions as numbers: as text, 0/9000000 would sort after 0/10000000
    // although it comes earlier.
    const QByteArray consulta =
        QStringLiteral("SELECT pg_last_wal_replay_lsn() >= '%1'::pg_lsn").arg(lsn).toUtf8();
    QElapsedTimer relogio;
    relogio.start();
    // A null replay position arrives as an empty string and counts as not there yet; an error from
    // escalar() ends the wait at once.
    while (escalar(replicaUri, consulta.constData()) != QLatin1String("t")) {
        if (relogio.elapsed() > 120000)
            throw std::runtime_error("the standby did not replay the primary's changes");
        QThread::msleep(50);
    }
}

}  // namespace fluxo::test
