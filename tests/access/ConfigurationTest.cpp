#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "access/Configuration.h"

using namespace fluxo;

namespace {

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

void writeFile(const QString& path, const QByteArray& text, QFile::Permissions perms) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    ASSERT_TRUE(f.setPermissions(perms));
}

}  // namespace

TEST(Configuration, SecretsComeFromTheEnvironmentOrAnOwnerOnlyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fluxo.conf");
    EnvGuard config("FLUXO_CONFIG", path.toLocal8Bit());
    qunsetenv("FLUXO_DB_ROLE_PASSWORD");
    EXPECT_EQ(access::configValue("db/role_password"), "");  // no file, no variable

    writeFile(path, "[db]\nrole_password=FROMFILE\n", QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(access::configValue("db/role_password"), "FROMFILE");
    {
        EnvGuard env("FLUXO_DB_ROLE_PASSWORD", "FROMENV");
        EXPECT_EQ(access::configValue("db/role_password"), "FROMENV");
    }
    for (auto extra : {QFile::ReadGroup, QFile::ReadOther}) {
        writeFile(path, "[db]\nrole_password=FROMFILE\n",
                  QFile::ReadOwner | QFile::WriteOwner | extra);
        EXPECT_THROW(access::configValue("db/role_password"), access::ConfigurationError);
    }
}
