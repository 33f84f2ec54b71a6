#pragma once
// Clicks the window's "Visualiza" and, once the preview is up with its Cancel and a statement
// waits on the server (`esperando` counts the sessions that wait for a lock), clicks Cancel; says
// what the preview held then. Returns once the preview has closed.

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "forms/Preview.h"
#include "report/Report.h"

namespace fluxo::test {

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
