/*
 * Looks up one setting at a time, first in the environment and then in an INI file.
 * configFilePath() decides which file that is, and configValue() opens it when the environment has
 * no answer. A file that is absent gives an empty string, while one that is open to other users or
 * unreadable raises ConfigurationError.
 */
#include "platform/Configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace fluxo::platform {

QString configFilePath() {
    const QString explicitPath = qEnvironmentVariable("FLUXO_CONFIG");
    // An empty variable counts as unset here and for XDG_CONFIG_HOME below.
    if (!explicitPath.isEmpty()) return explicitPath;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/fluxo/fluxo.conf");
}

QString configValue(const QString& key) {
    // The key "db/host" is looked up as FLUXO_DB_HOST. A variable that is set but empty still wins
    // over the file.
    const QString envName = QStringLiteral("FLUXO_") + QString(key).replace('/', '_').toUpper();
    if (qEnvironmentVariableIsSet(envName.toLocal8Bit().constData()))
        return qEnvironmentVariable(envName.toLocal8Bit().constData());

    const QString path = configFilePath();
    QFileInfo info(path);
    if (!info.exists()) return QString();
    const auto perms = info.permissions();
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    // One group or other bit is enough to refuse: mode 0640 throws, 0600 passes. The test comes
    // before QSettings reads the file.
    if (perms & others) {
        throw ConfigurationError(
            QStringLiteral("the configuration file %1 may be read by other users; "
                           "restrict it to its owner (chmod 600)")
                .arg(path)
                .toStdString());
    }
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        throw ConfigurationError(
            QStringLiteral("cannot read the configuration file %1").arg(path).toStdString());
    }
    return settings.value(key).toString();
}

}  // namespace fluxo::platform
