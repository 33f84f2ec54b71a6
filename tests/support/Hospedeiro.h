#pragma once

// Runs the host program (fluxo) as a user would, for the tests of its commands.

#include <QString>
#include <QStringList>

namespace fluxo::test {

struct SaidaHospedeiro {
    int status;     // exit status, -1 when the program crashed
    QString texto;  // its standard output and error, merged
};

// `fluxo --db uri args...`, waited for (ten minutes at most).
SaidaHospedeiro executaHospedeiro(const QString& uri, const QStringList& args);

}  // namespace fluxo::test
