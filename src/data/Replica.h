#pragma once

// Reports on a server that refuses writes (a hot standby fed by streaming replication, or a
// login whose transactions are read-only). The scratch lists and hand-off rows that a writable
// session writes into tables travel there in session settings read by the same views, and the
// report says how fresh the standby's data is.

#include <QDateTime>
#include <QString>

namespace fluxo::data {

// True when the session's transactions may not write (transaction_read_only).
bool SessaoSomenteLeitura();

// How fresh the data of the session's server is.
struct FrescorDados {
    bool replica = false;       // the server is a standby replaying another's changes
    QDateTime ate;              // time of the last transaction replayed (invalid: none yet)
    qint64 atrasoSegundos = 0;  // how long ago that was, by the standby's clock

    // "Dados até dd/mm/aaaa hh:mm" on a standby, "" on the primary.
    QString linha() const;
    // The warning line for a standby more than `minutos` behind; "" when it is not.
    QString aviso(int minutos) const;
};

FrescorDados LeFrescorDados();

// Minutes of delay from which a standby's report is preceded by a warning: the setting
// "replica/atraso_maximo" (FLUXO_REPLICA_ATRASO_MAXIMO or atraso_maximo in [replica] of the
// configuration file), else 15. A value that is not a whole number of minutes is refused.
int atrasoMaximoMinutos();

}  // namespace fluxo::data
