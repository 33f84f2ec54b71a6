#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "access/Database.h"
#include "support/TestDb.h"

namespace fluxo::test {

// A private database bound to the registry as "Data_Base", with a few companies whose names
// carry the characters a search must take literally.
struct SearchDb {
    TestDb tdb;
    access::Database db{QStringLiteral("Data_Base")};
    SearchDb() {
        db.bindHandle(tdb.db());
        tdb.exec(QStringLiteral(
            "INSERT INTO kelvo_fis.empresa (codigo_empresa, razao_social, ativo) VALUES "
            "(1, 'ALFA CARNES', 1),"
            "(2, 'Beta Frigorífico', 1),"
            "(3, 'O''Brien Ltda', 0),"
            "(4, 'C:\\dados\\ltda', 1),"
            "(5, 'Gama; DROP TABLE kelvo_fis.empresa; --', 1),"
            "(6, 'Delta :x /* nota */ Ltda', 0),"
            "(7, 'Épsilon 50% ltda', 1)"));
    }
    int empresas() {
        return tdb.scalar(QStringLiteral("select count(*) from kelvo_fis.empresa")).toInt();
    }
};

// Runs fn once the modal dialog w is showing (from inside its event loop).
template <class W>
void quandoAberto(W* w, std::function<void()> fn) {
    auto tentar = std::make_shared<std::function<void()>>();
    *tentar = [w, fn, tentar]() {
        if (w->isVisible())
            fn();
        else
            QTimer::singleShot(5, *tentar);
    };
    QTimer::singleShot(0, *tentar);
}

}  // namespace fluxo::test
