/*
 * Writes and reads test files as raw bytes and lists folder entries, so tests can compare exact
 * contents.
 */
#include "support/Arquivos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace fluxo::test {

void escreve(const QString& caminho, const QByteArray& texto) {
    QFile f(caminho);
    // A failed ASSERT returns from this function only; the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(texto);
}

QByteArray le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

QStringList nomes(const QString& pasta) {
    return QDir(pasta).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace fluxo::test
