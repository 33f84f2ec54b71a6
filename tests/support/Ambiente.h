#pragma once

// Helpers of the tests that set the environment and write the configuration files they read.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace fluxo::test {

// Sets an environment variable for the life of the object.
struct EnvGuard {
    QByteArray name, old;
    bool had;
    EnvGuard(const char* n, const QByteArray& value) : name(n), had(qEnvironmentVariableIsSet(n)) {
        old = qgetenv(n);
        qputenv(n, value);
    }
    ~EnvGuard() {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

// Writes the text as the whole file with the given permissions (fails the current test when it
// cannot).
inline void writeFile(const QString& path, const QByteArray& text, QFile::Permissions perms) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    ASSERT_TRUE(f.setPermissions(perms));
}

}  // namespace fluxo::test
