#pragma once

// File names as the system keeps them: bytes, UTF-8 as a rule, but a name made on a Latin-1
// system or copied from an old disk may hold bytes that are not UTF-8 ("\xe9.pdf"). Qt decodes
// such a byte into U+FFFD and the name is lost; these functions keep it. A byte that is not part
// of a UTF-8 character becomes the lone code point U+DC00 + byte (as Python's surrogateescape
// does), which fileNameBytes() turns back into that very byte.

#include <QByteArray>
#include <QString>

namespace fluxo::platform {

QString fileNameFromBytes(const QByteArray& bytes);  // bytes -> name
QByteArray fileNameBytes(const QString& name);       // name -> the same bytes
// The name for a message: a byte that is not UTF-8 written as \xE9.
QString readableFileName(const QString& name);

}  // namespace fluxo::platform
