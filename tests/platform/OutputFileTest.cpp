// Output files written completely or not at all: refused targets, the commit, the outputs of one
// run together, write failures and the removal of temporaries.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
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

constexpr uid_t kNobody = 65534;

// A symbolic link `nome` to `destino`, owned by `dono` (another user only when the tests run as
// root).
void planta(const QString& destino, const QString& nome, uid_t dono) {
    ASSERT_TRUE(QFile::link(destino, nome)) << nome.toStdString();
    ASSERT_EQ(lchown(QFile::encodeName(nome).constData(), dono, dono), 0) << nome.toStdString();
}

void modo(const QString& caminho, mode_t m) {
    ASSERT_EQ(chmod(QFile::encodeName(caminho).constData(), m), 0) << caminho.toStdString();
}

mode_t modoDe(const QString& caminho) {
    struct stat st;
    return stat(QFile::encodeName(caminho).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs `fn` as an ordinary user: in a child that becomes nobody when the tests run as root (the
// kernel lets root write any file), directly otherwise. Returns the text `fn` returns.
QString comoUsuarioComum(const std::function<QString()>& fn) {
    if (geteuid() != 0) return fn();
    int canal[2];
    if (pipe(canal) != 0) return QStringLiteral("<pipe falhou>");
    const pid_t filho = fork();
    if (filho < 0) return QStringLiteral("<fork falhou>");
    if (filho == 0) {
        close(canal[0]);
        QByteArray texto = "<setuid falhou>";
        if (setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0)
            texto = fn().toUtf8();
        const ssize_t escrito = write(canal[1], texto.constData(), size_t(texto.size()));
        _exit(escrito == texto.size() ? 0 : 1);
    }
    close(canal[1]);
    QByteArray texto;
    char parte[512];
    for (ssize_t n; (n = read(canal[0], parte, sizeof parte)) > 0;) texto.append(parte, n);
    close(canal[0]);
    int status = 0;
    waitpid(filho, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("<o processo filho falhou>");
    return QString::fromUtf8(texto);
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

// Another user's link in a sticky folder anyone may write to, like /tmp, is not followed, neither
// as the target nor further along the path (the rule of fs.protected_symlinks, whatever the
// machine's setting); the caller's own link is, and so is the folder owner's or one in a folder
// that is not both sticky and open to all.
TEST(OutputFile, ALinkAnotherUserPlantedInASharedFolderIsNotFollowed) {
    QTemporaryDir dir;
    const bool root = geteuid() == 0;
    const uid_t eu = geteuid(), outro = root ? kNobody : eu;
    const QString tmp = dir.filePath("tmp"), alvos = dir.filePath("alvos"),
                  protegido = dir.filePath("alvos/protegido.csv");
    const std::vector<std::pair<QString, mode_t>> pastas = {
        {tmp, 01777},                    // like /tmp
        {dir.filePath("aberta"), 0777},  // open to all, not sticky
        {dir.filePath("fixa"), 01775},   // sticky, not open to all
        {dir.filePath("dele"), 01777},   // like /tmp, but the other user's
        {alvos, 0755},
    };
    for (const auto& [pasta, m] : pastas) {
        ASSERT_TRUE(QDir().mkdir(pasta));
        modo(pasta, m);
    }
    ASSERT_EQ(chown(QFile::encodeName(dir.filePath("dele")).constData(), outro, outro), 0);
    escreve(protegido, "original");

    planta(protegido, tmp + "/meu.csv", eu);
    planta(protegido, dir.filePath("aberta/alheio.csv"), outro);
    planta(protegido, dir.filePath("fixa/alheio.csv"), outro);
    planta(protegido, dir.filePath("dele/dele.csv"), outro);
    struct Caso {
        QString alvo;
        const char* trecho;  // of the refusal; none when the link is followed
    };
    std::vector<Caso> casos = {
        {tmp + "/meu.csv", nullptr},
        {dir.filePath("aberta/alheio.csv"), nullptr},
        {dir.filePath("fixa/alheio.csv"), nullptr},
        {dir.filePath("dele/dele.csv"), nullptr},
    };
    if (root) {
        planta(protegido, tmp + "/alheio.csv", kNobody);
        planta(alvos, tmp + "/pasta", kNobody);
        planta(tmp + "/alheio.csv", dir.filePath("atalho.csv"), eu);
        casos.push_back({tmp + "/alheio.csv",
                         "é um link simbólico de outro usuário numa pasta "
                         "compartilhada"});
        casos.push_back({tmp + "/pasta/protegido.csv", "o caminho passa por"});
        casos.push_back({dir.filePath("atalho.csv"), "o caminho passa por"});
    }
    const QStringList antesTmp = nomes(tmp), antesAlvos = nomes(alvos);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.alvo.toStdString());
        const QString m = mensagem([&] {
            OutputFile f(c.alvo);
            f.write("novo");
            f.commit();
        });
        if (c.trecho) {
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.trecho))) << m.toStdString();
            EXPECT_TRUE(m.contains(c.alvo)) << m.toStdString();
            EXPECT_EQ(le(protegido), "original");
        } else {
            EXPECT_EQ(m, QString());
            EXPECT_EQ(le(protegido), "novo");
            EXPECT_TRUE(QFileInfo(c.alvo).isSymLink());
            escreve(protegido, "original");
        }
        EXPECT_EQ(nomes(tmp), antesTmp);  // no temporary file left in either folder
        EXPECT_EQ(nomes(alvos), antesAlvos);
    }
    if (!root)
        GTEST_SKIP() << "the links of another user need root (lchown); only the links "
                        "that are followed were checked";
}

// The rename would replace a file the caller may not write; it is refused instead, the
// permission checked as the kernel checks a write. Root may write any file.
TEST(OutputFile, AFileTheCallerMayNotWriteIsRefusedAndLeftAsItWas) {
    QTemporaryDir dir;
    const bool root = geteuid() == 0;
    const QString pasta = dir.filePath("pasta");
    ASSERT_TRUE(QDir().mkdir(pasta));
    if (root) {  // the folder belongs to the ordinary user the checks run as
        modo(dir.path(), 0755);
        ASSERT_EQ(chown(QFile::encodeName(pasta).constData(), kNobody, kNobody), 0);
    }
    struct Caso {
        const char* nome;
        mode_t modo;
        const char* trecho;  // of the refusal; none when it is written over
    };
    std::vector<Caso> casos = {
        {"leitura.csv", 0444, "sem permissão de escrita"},
        {"grupo.csv", 0464,
         "sem permissão de escrita"},  // the owner's bits are the ones that count
        {"gravavel.csv", 0640, nullptr},
    };
    for (const Caso& c : casos) {
        const QString alvo = QDir(pasta).filePath(QString::fromUtf8(c.nome));
        escreve(alvo, "antigo");
        modo(alvo, c.modo);
        if (root) ASSERT_EQ(chown(QFile::encodeName(alvo).constData(), kNobody, kNobody), 0);
    }
    // a file of someone else, in the user's own folder
    const QString deRoot = QDir(pasta).filePath("de-root.csv");
    if (root) {
        escreve(deRoot, "antigo");
        modo(deRoot, 0644);
        casos.push_back({"de-root.csv", 0644, "sem permissão de escrita"});
    }
    const QStringList antes = nomes(pasta);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString alvo = QDir(pasta).filePath(QString::fromUtf8(c.nome));
        const QString m = comoUsuarioComum([&] {
            return mensagem([&] {
                OutputFile f(alvo);
                f.write("novo");
                f.commit();
            });
        });
        EXPECT_EQ(nomes(pasta), antes);  // no temporary file left
        EXPECT_EQ(modoDe(alvo), c.modo);
        if (c.trecho) {
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.trecho))) << m.toStdString();
            EXPECT_TRUE(m.contains(alvo)) << m.toStdString();
            EXPECT_EQ(le(alvo), "antigo");
        } else {
            EXPECT_EQ(m, QString());
            EXPECT_EQ(le(alvo), "novo");
        }
    }
    if (root) {  // root itself writes over a read-only file, which keeps its mode
        const QString alvo = QDir(pasta).filePath("leitura.csv");
        OutputFile f(alvo);
        f.write("de root");
        f.commit();
        EXPECT_EQ(le(alvo), "de root");
        EXPECT_EQ(modoDe(alvo), 0444u);
    }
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
