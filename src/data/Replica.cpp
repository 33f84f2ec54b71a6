/*
 * Tells whether the session can only read and how far a PostgreSQL replica lags behind its
 * primary. LeFrescorDados takes one reading, and linha and aviso word it without asking the server
 * again. An invalid ate on a replica means that no transaction has been replayed, and both test it
 * before using the time.
 */
#include "data/Replica.h"

#include <algorithm>

#include "access/Configuration.h"
#include "access/Database.h"
#include "access/Query.h"

namespace fluxo::data {

using access::Query;

bool SessaoSomenteLeitura() {
    Query q;
    q.setSqlText(
        QStringLiteral("SELECT current_setting('transaction_read_only') \"SomenteLeitura\""));
    q.open();
    return q.fieldByName(QStringLiteral("SomenteLeitura")).asString() == QLatin1String("on");
}

QString FrescorDados::linha() const {
    if (!replica) return QString();
    if (!ate.isValid())
        return QStringLiteral(
            "Dados até o início da réplica (nenhuma transação replicada desde então)");
    return QStringLiteral("Dados até ") + ate.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

// Empty text means there is nothing to warn about: not a replica, or a lag within the limit.
QString FrescorDados::aviso(int minutos) const {
    if (!replica) return QString();
    if (!ate.isValid())
        return QStringLiteral(
            "Atenção: o servidor é uma réplica que não replicou nenhuma transação do servidor "
            "principal desde que começou; os dados podem estar atrasados.");
    // The limit itself is still accepted: with 15 minutes, 900 seconds pass and 901 warn. Widening
    // before the product keeps a large setting from overflowing int.
    if (atrasoSegundos <= qint64(minutos) * 60) return QString();
    // Whole minutes, but at least one: with a limit of 0, a lag of 30 seconds is reported as 1
    // minute.
    const qint64 atraso = std::max<qint64>(1, atrasoSegundos / 60);
    return QStringLiteral(
               "Atenção: o servidor é uma réplica %1 %2 atrás do servidor principal; "
               "o relatório mostra os dados até %3.")
        .arg(atraso)
        .arg(atraso == 1 ? QStringLiteral("minuto") : QStringLiteral("minutos"))
        .arg(ate.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
}

FrescorDados LeFrescorDados() {
    Query q;
    // The replay time in the session's time zone, as the report's other times.
    q.setSqlText(QStringLiteral(
        "SELECT pg_is_in_recovery() \"Replica\", "
        "CAST(date_trunc('second', pg_last_xact_replay_timestamp()) AS timestamp) \"Ate\", "
        "CAST(floor(extract(epoch FROM clock_timestamp() - pg_last_xact_replay_timestamp())) "
        "AS bigint) \"Atraso\""));
    q.open();
    FrescorDados f;
    f.replica = q.fieldByName(QStringLiteral("Replica")).asBoolean();
    // The replay time is NULL until a first transaction is replayed; ate then stays invalid.
    if (f.replica && !q.fieldByName(QStringLiteral("Ate")).isNull()) {
        f.ate = q.fieldByName(QStringLiteral("Ate")).asDateTime();
        f.atrasoSegundos = q.fieldByName(QStringLiteral("Atraso")).asInteger();
    }
    return f;
}

int atrasoMaximoMinutos() {
    const QString texto = access::configValue(QStringLiteral("replica/atraso_maximo")).trimmed();
    if (texto.isEmpty()) return 15;
    bool ok = false;
    const int minutos = texto.toInt(&ok);
    // Zero is accepted and warns from the first second; only a blank setting takes the default of
    // 15.
    if (!ok || minutos < 0)
        throw access::ConfigurationError(
            QStringLiteral("atraso_maximo da réplica: \"%1\" não é um número inteiro de minutos")
                .arg(texto)
                .toStdString());
    return minutos;
}

}  // namespace fluxo::data
