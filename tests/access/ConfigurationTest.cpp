/*
 * Checks where a secret setting is read from: the environment variable wins over the file, and a
 * file readable by others is refused.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "access/Configuration.h"
#include "support/Ambiente.h"

using namespace fluxo;

using fluxo::test::EnvGuard;
using fluxo::test::writeFile;

namespace {}  // namespace

TEST(Configuration, SecretsComeFromTheEnvironmentOrAnOwnerOnlyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fluxo.conf");
    EnvGuard config("FLUXO_CONFIG", path.toLocal8Bit());
    qunsetenv("FLUXO_DB_ROLE_PASSWORD");
    EXPECT_EQ(access::configValue("db/role_password"), "");  // no file, no variable

    writeFile(path, "[db]\nrole_password=FROMFILE\n", QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(access::configValue("db/role_password"), "FROMFILE");
    {
        // The file still holds FROMFILE, so getting FROMENV shows the variable taking precedence.
        EnvGuard env("FLUXO_DB_ROLE_PASSWORD", "FROMENV");
        EXPECT_EQ(access::configValue("db/role_password"), "FROMENV");
    }
    // Each bit is added alone to owner read and write, so either one suffices for the refusal.
    for (auto extra : {QFile::ReadGroup, QFile::ReadOther}) {
        writeFile(path, "[db]\nrole_password=FROMFILE\n",
                  QFile::ReadOwner | QFile::WriteOwner | extra);
        EXPECT_THROW(access::configValue("db/role_password"), access::ConfigurationError);
    }
}
