/*
 * Looks settings up in the environment first and in an owner-only INI file second. configValue()
 * gets the file's path from configFilePath() and repeats the permission check on each lookup that
 * the environment does not answer. lockTimeoutSeconds() builds on it and turns the text into a
 * checked number.
 */
#include "access/Configuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace fluxo::access {

QString configFilePath() {
    const QString explicitPath = qEnvironmentVariable("FLUXO_CONFIG");
    if (!explicitPath.isEmpty()) return explicitPath;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/fluxo/fluxo.conf");
}

QString configValue(const QString& key) {
    const QString envName = QStringLiteral("FLUXO_") + QString(key).replace('/', '_').toUpper();
    // Presence decides, not content: a variable set to an empty text hides the file's value.
    if (qEnvironmentVariableIsSet(envName.toLocal8Bit().constData()))
        return qEnvironmentVariable(envName.toLocal8Bit().constData());

    const QString path = configFilePath();
    QFileInfo info(path);
    if (!info.exists()) return QString();
    const auto perms = info.permissions();
    // The owner's bits are left out of the mask: mode 0600 passes, while 0640 sets ReadGroup and
    // is refused.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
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

int lockTimeoutSeconds() {
    QString origin = QStringLiteral("FLUXO_LOCK_TIMEOUT");
    QString text = qEnvironmentVariable("FLUXO_LOCK_TIMEOUT");
    // Tested apart from the text, so a variable that is set but empty fails the number check
    // below, whereas a blank configured value falls back to 30.
    if (!qEnvironmentVariableIsSet("FLUXO_LOCK_TIMEOUT")) {
        origin = QStringLiteral("lock_timeout em [db] da configuração");
        text = configValue(QStringLiteral("db/lock_timeout"));
        if (text.trimmed().isEmpty()) return 30;
    }
    bool ok = false;
    // The upper limit keeps the milliseconds in range: 2147483 s gives 2147483000, and one second
    // more would pass 2147483647.
    const int seconds = text.trimmed().toInt(&ok);
    // PostgreSQL takes lock_timeout in milliseconds up to 2^31 - 1.
    if (!ok || seconds < 0 || seconds > 2147483)
        throw ConfigurationError(
            QStringLiteral("%1: informe a espera por bloqueios em segundos, um número inteiro de "
                           "0 (sem limite) a 2147483 (não \"%2\").")
                .arg(origin, text)
                .toStdString());
    return seconds;
}

}  // namespace fluxo::access
