/*
 * Reads everything in one go through QFile, so an ordinary disk path works like a ":/" one.
 */
#include "platform/Resource.h"

#include <QFile>
#include <stdexcept>

namespace fluxo::platform {

QString readResource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read the resource " + path).toStdString());
    return QString::fromUtf8(f.readAll());
}

}  // namespace fluxo::platform
