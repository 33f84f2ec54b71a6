#pragma once
// "fluxo relatorio" run as a user runs it, for the tests of the headless report: its exit
// status and what it wrote on stderr; and a text file's non-empty lines read back.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace fluxo::test {

struct Saida {
    int status = -1;  // -1: the program did not end normally
    QString erro;
};

inline Saida executaFluxo(const QString& uri, const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(FLUXO_HOST_EXE), QStringList{"--db", uri, "relatorio"} + args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

inline QStringList linhasDoArquivo(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace fluxo::test
