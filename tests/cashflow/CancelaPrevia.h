#pragma once
// Clicks the window's "Visualiza" and, once the preview is up with its Cancel and a statement
// waits on the server (`esperando` counts the sessions that wait for a lock), clicks Cancel; says
// what the preview held then. Returns once the preview has closed.

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include <libpq-fe.h>

#include "forms/Preview.h"
#include "report/Report.h"

namespace fluxo::test {

// The sessions of the connection's database that wait for a lock now (inside a transaction the
// activity view is read once unless its snapshot is dropped, so it is dropped first).
inline int sessoesEsperandoBloqueio(PGconn* conn) {
    PQclear(PQexec(conn, "select pg_stat_clear_snapshot()"));
    PGresult* r = PQexec(conn,
                         "select count(*) from pg_stat_activity where datname = "
                         "current_database() and wait_event_type = 'Lock'");
    const int n = QByteArray(PQgetvalue(r, 0, 0)).toInt();
    PQclear(r);
    return n;
}

struct Cancelamento {
    bool cancelado = false;
    bool gerado = true;  // the preview had laid the report out
    int paginas = -1;    // the pages it held
};

inline Cancelamento visualizaECancela(QAbstractButton* visualiza,
                                      const std::function<int()>& esperando) {
    Cancelamento c;
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* p = qobject_cast<forms::TF_Preview*>(QApplication::activeModalWidget());
        if (!p || !p->isVisible() || !p->B_Cancelar->isVisible() || esperando() < 1) return;
        t.stop();
        p->B_Cancelar->click();
        c.cancelado = true;
        c.gerado = p->visualizador->isGenerated();
        c.paginas = p->visualizador->report()->pageStore().size();
    });
    t.start();
    visualiza->click();
    return c;
}

}  // namespace fluxo::test
