/*
 * Starts the host executable with the database URI ahead of the caller's arguments, blocks on it,
 * then collects exit code and output together.
 */
#include "support/Hospedeiro.h"

#include <QProcess>

namespace fluxo::test {

SaidaHospedeiro executaHospedeiro(const QString& uri, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(FLUXO_HOST_EXE), QStringList({"--db", uri}) + args);
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

}  // namespace fluxo::test
