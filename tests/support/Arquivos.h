#pragma once

// Small helpers of the tests that write files and look at what a folder holds.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fluxo::test {

// Writes the text as the whole file (fails the current test when it cannot).
void escreve(const QString& caminho, const QByteArray& texto);
// The whole file, or "<ausente>" when it cannot be read.
QByteArray le(const QString& caminho);
// Every name in the folder, hidden ones included, in name order.
QStringList nomes(const QString& pasta);

}  // namespace fluxo::test
