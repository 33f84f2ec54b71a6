#pragma once
// The report window's modal preview seen from the tests: a call once it has laid the report out,
// and a Cancel clicked while a statement waits on the server.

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

// Calls `faz` with the modal preview (other than `alemDe`) once it is shown and has laid the
// report out, looking from the event loop every few milliseconds.
inline void quandoPreviewPronto(std::function<void(forms::TF_Preview*)> faz,
                                const forms::TF_Preview* alemDe = nullptr) {
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, faz = std::move(faz), alemDe] {
        auto* p = qobject_cast<forms::TF_Preview*>(QApplication::activeModalWidget());
        if (!p || p == alemDe || !p->isVisible() || !p->visualizador->isGenerated()) return;
        t->stop();
        t->deleteLater();
        faz(p);
    });
    t->start();
}

struct Cancelamento {
    bool cancelado = false;
    bool gerado = true;  // the preview had laid the report out
    int paginas = -1;    // the pages it held
};

// Clicks the window's "Visualiza" and, once the preview is up with its Cancel and a statement
// waits on the server (`esperando` counts the sessions that wait for a lock), clicks Cancel; says
// what the preview held then. Returns once the preview has closed.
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
