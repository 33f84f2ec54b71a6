// Output files written completely or not at all: refused targets, the commit, the outputs of one
// run together, write failures and the removal of temporaries.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/OutputFile.h"
#include "support/Arquivos.h"
#include "support/FullDisk.h"

using namespace fluxo::platform;

using fluxo::test::escreve;
using fluxo::test::le;
using fluxo::test::nomes;

namespace {

QString mensagem(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const OutputError& e) {
        return e.message();
    }
    return QString();
}

}  // namespace

TEST(OutputFile, TargetsThatAreNoRegularFileAreRefusedAndLeftAlone) {
    QTemporaryDir dir;
    const QString pasta = dir.filePath("pasta"), fila = dir.filePath("fila"),
                  dispositivo = dir.filePath("nulo"), solto = dir.filePath("solto");
    ASSERT_TRUE(QDir().mkdir(pasta));
    ASSERT_EQ(mkfifo(QFile::encodeName(fila).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("nada"), solto));
    const bool root =
        mknod(QFile::encodeName(dispositivo).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Caso {
        QString alvo;
        const char* trecho;
    };
    std::vector<Caso> casos = {
        {pasta, "é uma pasta"},
        {fila, "não é um arquivo comum"},
        {solto, "arquivo que não existe"},
        {dir.filePath("sem/pasta.csv"), "não existe"},
        {QString(), "não informado"},
    };
    if (root) casos.push_back({dispositivo, "não é um arquivo comum"});
    const QStringList antes = nomes(dir.path());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.alvo.toStdString());
        const QString m = mensagem([&] { OutputFile f(c.alvo); });
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.trecho))) << m.toStdString();
        EXPECT_TRUE(c.alvo.isEmpty() || m.contains(c.alvo)) << m.toStdString();
    }
    EXPECT_EQ(nomes(dir.path()), antes);  // nothing created, nothing replaced
    EXPECT_TRUE(!root || !QFileInfo(dispositivo).isFile());
}

TEST(OutputFile, TheTargetChangesOnlyAtTheCommitAndKeepsItsPermissions) {
    QTemporaryDir dir;
    const QString alvo = dir.filePath("a.csv");
    escreve(alvo, "antigo");
    ASSERT_EQ(chmod(QFile::encodeName(alvo).constData(), 0640), 0);
    {
        OutputFile f(alvo);
        EXPECT_EQ(QFileInfo(f.temporaryPath()).absolutePath(), dir.path());
        f.write("novo");
        EXPECT_EQ(le(alvo), "antigo");
        f.commit();
    }
    EXPECT_EQ(le(alvo), "novo");
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(alvo).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    {
        OutputFile f(alvo);  // dropped without a commit
        f.write("perdido");
    }
    EXPECT_EQ(le(alvo), "novo");
    EXPECT_EQ(nomes(dir.path()), QStringList({"a.csv"}));

    // a link to a regular file: the file it names gets the new text, the link stays a link
    const QString link = dir.filePath("link.csv");
    ASSERT_TRUE(QFile::link(alvo, link));
    {
        OutputFile f(link);
        f.write("pelo link");
        f.commit();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(le(alvo), "pelo link");
}

// A new file gets the permissions the user's umask gives every new file, not an owner-only mode.
TEST(OutputFile, ANewFileTakesTheUsersUmask) {
    QTemporaryDir dir;
    for (const auto& [mascara, modo] : {std::pair{022u, 0644u}, std::pair{027u, 0640u}}) {
        const mode_t antes = umask(mascara);
        const QString alvo = dir.filePath(QStringLiteral("novo%1.pdf").arg(mascara, 0, 8));
        {
            OutputFile f(alvo);
            f.write("novo");
            f.commit();
        }
        umask(antes);
        struct stat st;
        ASSERT_EQ(stat(QFile::encodeName(alvo).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, modo) << std::oct << mascara;
    }
}

TEST(OutputFile, TheSameFileTwiceInOneRunIsRefused) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pdf");
    escreve(a, "antigo");
    ASSERT_TRUE(QFile::link(a, dir.filePath("atalho.pdf")));
    ASSERT_EQ(link(QFile::encodeName(a).constData(),
                   QFile::encodeName(dir.filePath("outro.pdf")).constData()),
              0);
    ASSERT_TRUE(QDir().mkdir(dir.filePath("sub")));
    for (const QString& segundo : {a, dir.path() + "/./a.pdf", dir.path() + "/sub/../a.pdf",
                                   dir.filePath("atalho.pdf"), dir.filePath("outro.pdf")}) {
        SCOPED_TRACE(segundo.toStdString());
        OutputSet saidas;
        saidas.add(a).write("novo");
        const QString m = mensagem([&] { saidas.add(segundo); });
        EXPECT_TRUE(m.contains("mais de uma vez")) << m.toStdString();
    }
    // a new file named twice as well
    OutputSet saidas;
    saidas.add(dir.filePath("n.csv"));
    EXPECT_FALSE(mensagem([&] { saidas.add(dir.path() + "/sub/../n.csv"); }).isEmpty());
    EXPECT_EQ(le(a), "antigo");
}

TEST(OutputFile, AFailedRenameGivesEveryTargetOfTheRunItsOldFileBack) {
    QTemporaryDir dir;
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.csv"), c = dir.filePath("c.xlsx");
    escreve(a, "antigo a");
    escreve(c, "antigo c");
    OutputSet saidas;
    saidas.add(a).write("novo a");
    saidas.add(b).write("novo b");
    saidas.add(c).write("novo c");
    // c turns into a folder with something in it before the commit: its rename must fail
    ASSERT_TRUE(QFile::remove(c));
    ASSERT_TRUE(QDir().mkpath(c + "/dentro"));
    const QString m = mensagem([&] { saidas.commit(); });
    EXPECT_TRUE(m.contains("c.xlsx")) << m.toStdString();
    EXPECT_EQ(le(a), "antigo a");
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFileInfo(c).isDir());
    EXPECT_EQ(nomes(dir.path()), QStringList({"a.pdf", "c.xlsx"}));
}

TEST(OutputFile, AFullDiskFailsTheRunAndKeepsTheOldFiles) {
    QTemporaryDir outra;
    fluxo::test::FullDisk disco;
    const QString pasta = disco.mounted() ? disco.path() : outra.path();
    const QString a = QDir(pasta).filePath("a.csv"), b = outra.filePath("b.pdf");
    escreve(a, "antigo a");
    escreve(b, "antigo b");
    const QByteArray grande(512 * 1024, 'x');  // more than the whole small disk
    QString m;
    {
        std::unique_ptr<fluxo::test::FileSizeLimit> limite;
        if (disco.mounted())
            disco.fill();
        else
            limite = std::make_unique<fluxo::test::FileSizeLimit>(64 * 1024);
        OutputSet saidas;
        saidas.add(a).write(grande);
        saidas.add(b).write("novo b");
        m = mensagem([&] { saidas.commit(); });
    }
    EXPECT_TRUE(m.contains("a.csv")) << m.toStdString();
    EXPECT_TRUE(m.contains(disco.mounted() ? "não há espaço no disco" : "tamanho máximo"))
        << m.toStdString();
    EXPECT_EQ(le(a), "antigo a");
    EXPECT_EQ(le(b), "antigo b");
    EXPECT_EQ(nomes(outra.path()),
              disco.mounted() ? QStringList({"b.pdf"}) : QStringList({"a.csv", "b.pdf"}));
    if (disco.mounted()) {
        EXPECT_EQ(nomes(pasta), QStringList({".filler", "a.csv"}));
    }
}

TEST(OutputFile, RemoveTemporariesDropsTheFilesNotCommitted) {
    QTemporaryDir dir;
    OutputFile a(dir.filePath("a.csv")), b(dir.filePath("b.csv"));
    OutputFile c(dir.filePath("c.csv"));
    c.commit();
    EXPECT_EQ(OutputFile::removeTemporaries(), 2);
    EXPECT_EQ(nomes(dir.path()), QStringList({"c.csv"}));
}
