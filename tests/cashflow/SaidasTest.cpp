// The headless command's outputs and its ends: targets that cannot be written, the same file
// twice, a planted link, a full disk, a signal while the report waits, the bounded lock wait and
// one line per error; each leaves the previous files as they were.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>

#include "cashflow/FluxoFixture.h"
#include "cashflow/Previa.h"
#include "support/Arquivos.h"
#include "support/FullDisk.h"

using namespace fluxo;

using fluxo::test::escreve;
using fluxo::test::le;
using fluxo::test::nomes;

namespace {

// What a test keeps of one finished run. The status -1 stands for a process that did not exit by
// itself, so it can match none of the codes the tests expect (0, 1 or 128 plus a signal).
struct Fim {
    int status = -1;
    QString erro;
};

// executa puts these in front of its own arguments; a caller of inicia has to add them itself.
const QStringList kCriterios = {"--de",       "15/12/2026",  "--ate",
                                "14/01/2027", "--data-base", "15/12/2026"};

// Returns while the command is still running, so that a test can act on it in the meantime. The
// caller owns the process and hands it to termina, which deletes it.
QProcess* inicia(const QString& uri, const QStringList& args,
                 const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    auto* p = new QProcess;
    p->setProcessEnvironment(env);
    // as from a terminal: the signals of the test runner's own start are not inherited
    p->setChildProcessModifier([] {
        // An ignored signal stays ignored across exec. A runner started with SIGINT ignored would
        // pass that on, so the defaults are put back in the child before the command is loaded.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    });
    p->start(QStringLiteral(FLUXO_HOST_EXE), QStringList{"--db", uri, "relatorio"} + args);
    // The process id exists once the start is done; the signal test needs it for its kill.
    p->waitForStarted();
    return p;
}

// Waits up to five minutes, collects the error output and deletes the process: the pointer must
// not be used afterwards.
Fim termina(QProcess* p) {
    p->waitForFinished(300000);
    // The exit code means something for a normal exit alone. A command killed outright by a signal
    // gives -1, so a test that expects 128 plus the signal passes only when the command handled
    // the signal and chose its own code.
    Fim f{p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1,
          QString::fromUtf8(p->readAllStandardError())};
    // the toolkit's own remark about the runtime folder of the offscreen platform
    f.erro.remove(
        QRegularExpression("^QStandardPaths: [^\n]*\n", QRegularExpression::MultilineOption));
    delete p;
    return f;
}

Fim executa(const QString& uri, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    return termina(inicia(uri, kCriterios + args, env));
}

// The previous outputs of a folder: a.pdf, a.csv and a.xlsx with texts of their own.
struct Anteriores {
    QTemporaryDir dir;
    Anteriores() {
        // Each file holds its own name as its text, which lets confere check the contents without
        // a table of expected values.
        for (const char* n : {"a.pdf", "a.csv", "a.xlsx"}) escreve(dir.filePath(n), n);
    }
    // Just builds a path in the folder: the name need not exist, and tests use it for links, pipes
    // and new files too.
    QString operator()(const char* nome) const { return dir.filePath(nome); }
    // Compares contents only. A file left over beside these three goes unseen here, so tests that
    // care also compare the folder's names.
    void confere() const {
        for (const char* n : {"a.pdf", "a.csv", "a.xlsx"}) EXPECT_EQ(le(dir.filePath(n)), n);
    }
};

// Another program's connection holding the receivables locked in an open transaction.
class Bloqueio {
  public:
    // The transaction is left open on purpose: PostgreSQL keeps a table lock until its transaction
    // ends. ACCESS EXCLUSIVE conflicts even with a plain SELECT, so a report that merely reads the
    // receivables has to wait.
    explicit Bloqueio(const QString& uri) : conn_(PQconnectdb(uri.toUtf8().constData())) {
        PQclear(PQexec(conn_, "BEGIN"));
        PQclear(PQexec(conn_, "LOCK TABLE kelvo_fin.titulo_receber IN ACCESS EXCLUSIVE MODE"));
    }
    ~Bloqueio() {
        PQclear(PQexec(conn_, "ROLLBACK"));
        PQfinish(conn_);
    }
    int esperando() { return fluxo::test::sessoesEsperandoBloqueio(conn_); }
    // Until `n` connections wait for the lock (bounded only against a hang).
    bool aguarda(int n) {
        // 2400 tries with 50 ms between them make about two minutes. The count must match exactly,
        // so aguarda(0) waits for the last waiting session to go away.
        for (int i = 0; i < 2400; ++i) {
            if (esperando() == n) return true;
            QThread::msleep(50);
        }
        return false;
    }

  private:
    PGconn* conn_;
};

}  // namespace

// Each case pairs a bad target with another one, often an old file that could be written. That
// file must keep its text, so one refused target holds back the whole run.
TEST(RelatorioSaidas, TargetsThatCannotBeWrittenStopTheRunWithOneLine) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    f.exemploTrabalhado();
    Anteriores antes;
    ASSERT_TRUE(QDir().mkdir(antes("pasta")));
    ASSERT_EQ(mkfifo(QFile::encodeName(antes("fila")).constData(), 0644), 0);
    // Making a device node takes a privilege that an ordinary user lacks; the outcome decides
    // whether the device case is added below.
    const bool root =
        mknod(QFile::encodeName(antes("nulo")).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Caso {
        QStringList args;
        const char* trecho;
    };
    // The last case spells a.csv by way of pasta/.., so two different texts name one file and
    // comparing the arguments as typed would not find the repetition.
    std::vector<Caso> casos = {
        {{"--pdf", antes("a.pdf"), "--csv", antes("pasta")}, "é uma pasta"},
        {{"--csv", antes("a.csv"), "--xlsx", antes("fila")}, "não é um arquivo comum"},
        {{"--pdf", antes("a.pdf"), "--csv", antes("a.pdf")}, "mais de uma vez"},
        {{"--csv", antes("a.csv"), "--xlsx", antes.dir.path() + "/pasta/../a.csv"},
         "mais de uma vez"},
    };
    if (root)
        casos.push_back(
            {{"--pdf", antes("nulo"), "--csv", antes("a.csv")}, "não é um arquivo comum"});
    // Listed after the folder, the pipe and the device are made, so any difference after a run is
    // something the run added or removed.
    const QStringList arquivos = nomes(antes.dir.path());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Fim s = executa(f.db().uri(), c.args);
        EXPECT_EQ(s.status, 1);
        EXPECT_TRUE(s.erro.contains(QString::fromUtf8(c.trecho))) << s.erro.toStdString();
        EXPECT_EQ(s.erro.count('\n'), 1) << s.erro.toStdString();
        antes.confere();
        EXPECT_EQ(nomes(antes.dir.path()), arquivos);
    }
    // The device must not have been replaced by a regular file. Without the privilege there is no
    // device and the check passes.
    EXPECT_TRUE(!root || !QFileInfo(antes("nulo")).isFile());
}

TEST(RelatorioSaidas, ALinkPlantedAtATemporaryNameIsNeverFollowed) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    f.exemploTrabalhado();
    Anteriores antes;
    QTemporaryDir outra;
    // The target lies in another folder, so a write through one of the links would show as a
    // changed text there.
    const QString vitima = outra.filePath("vitima");
    escreve(vitima, "intacta");
    // the names a writer with a fixed temporary name would take
    for (const char* n : {".a.xlsx.tmp", ".a.csv.tmp", ".a.pdf.tmp", "a.xlsx.tmp"})
        ASSERT_TRUE(QFile::link(vitima, antes(n)));
    const Fim s = executa(f.db().uri(), {"--pdf", antes("a.pdf"), "--csv", antes("a.csv"), "--xlsx",
                                         antes("a.xlsx")});
    ASSERT_EQ(s.status, 0) << s.erro.toStdString();
    EXPECT_EQ(le(vitima), "intacta");
    EXPECT_TRUE(le(antes("a.pdf")).startsWith("%PDF"));
    EXPECT_TRUE(le(antes("a.xlsx")).startsWith("PK"));
    // The four links and the three outputs, seven names in all: the links were left in place and
    // no temporary stayed behind.
    EXPECT_EQ(nomes(antes.dir.path()), QStringList({".a.csv.tmp", ".a.pdf.tmp", ".a.xlsx.tmp",
                                                    "a.csv", "a.pdf", "a.xlsx", "a.xlsx.tmp"}));
}

// The spreadsheet library tells its failures on the error output itself: a workbook on a full
// disk ends the run with the command's one line, the library's words folded into it.
TEST(RelatorioSaidas, AWorkbookOnAFullDiskIsToldInOneLineWithTheLibrarysWords) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    f.exemploTrabalhado();
    Anteriores antes;
    test::FullDisk disco;
    const QString cheio = disco.mounted() ? disco.filePath("a.xlsx") : antes("b.xlsx");
    // Written before the disk is filled or the limit set, while there is still room for the old
    // text.
    escreve(cheio, "antigo");
    // Without a mounted small disk, a limit on file size makes the write fail instead. The pointer
    // keeps the limit in force until the test ends.
    std::unique_ptr<test::FileSizeLimit> limite;
    if (disco.mounted())
        disco.fill();
    else
        limite = std::make_unique<test::FileSizeLimit>(4 * 1024);
    for (const char* formato : {"sintetico", "analitico"}) {
        SCOPED_TRACE(formato);
        const Fim s =
            executa(f.db().uri(), {"--formato", formato, "--csv", antes("a.csv"), "--xlsx", cheio});
        EXPECT_EQ(s.status, 1);
        // The expected reason follows the way of failing: "não há espaço no disco (libxlsxwriter:
        // " on the full disk, "o arquivo passou do tamanho máximo permitido (libxlsxwriter: "
        // under the limit.
        EXPECT_TRUE(s.erro.contains(
            "Não foi possível gravar o arquivo " + cheio + ": " +
            (disco.mounted() ? "não há espaço no disco" : "o arquivo passou do tamanho máximo") +
            (disco.mounted() ? " (libxlsxwriter: " : " permitido (libxlsxwriter: ")))
            << s.erro.toStdString();
        EXPECT_FALSE(s.erro.contains("[ERROR]")) << s.erro.toStdString();
        EXPECT_EQ(s.erro.count('\n'), 1) << s.erro.toStdString();
        antes.confere();
        EXPECT_EQ(le(cheio), "antigo");
    }
}

TEST(RelatorioSaidas, AFullDiskFailsTheRunAndKeepsEveryOldFile) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    f.exemploTrabalhado();
    for (int i = 0; i < 400; ++i) f.receber(100 + i, "2026-12-20", "10.00");  // a long CSV
    Anteriores antes;
    test::FullDisk disco;
    const QString cheio = disco.mounted() ? disco.filePath("a.csv") : antes("b.csv");
    escreve(cheio, "antigo");
    std::unique_ptr<test::FileSizeLimit> limite;
    if (disco.mounted())
        disco.fill();
    else
        limite = std::make_unique<test::FileSizeLimit>(8 * 1024);
    for (const char* formato : {"sintetico", "analitico"}) {
        SCOPED_TRACE(formato);
        // With the disk mounted, the PDF and the workbook go to a folder with room and only the
        // CSV meets the full one, yet the old PDF and workbook must survive as well.
        const Fim s = executa(f.db().uri(), {"--formato", formato, "--pdf", antes("a.pdf"),
                                             "--xlsx", antes("a.xlsx"), "--csv", cheio});
        EXPECT_EQ(s.status, 1);
        EXPECT_TRUE(s.erro.contains(disco.mounted() ? "não há espaço no disco" : "tamanho máximo"))
            << s.erro.toStdString();
        EXPECT_EQ(s.erro.count('\n'), 1) << s.erro.toStdString();
        antes.confere();
        EXPECT_EQ(le(cheio), "antigo");
        // On the mounted disk the CSV lies elsewhere and the folder keeps its three files;
        // otherwise b.csv is the fourth. A higher count would be a temporary left behind.
        EXPECT_EQ(nomes(antes.dir.path()).size(), disco.mounted() ? 3 : 4);
    }
}

TEST(RelatorioSaidas, ASignalCancelsTheStatementOnTheServerAndKeepsTheOldFiles) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    f.exemploTrabalhado();
    const QStringList arquivos = {"a.csv", "a.pdf", "a.xlsx"};
    for (int sinal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sinal);
        Anteriores antes;
        // Taken before the command starts, so its statement is certain to find the table locked.
        Bloqueio bloqueio(f.db().uri());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("FLUXO_LOCK_TIMEOUT", "0");  // waits for ever: only the signal ends it
        QProcess* p = inicia(f.db().uri(),
                             kCriterios + QStringList{"--pdf", antes("a.pdf"), "--csv",
                                                      antes("a.csv"), "--xlsx", antes("a.xlsx")},
                             env);
        // The signal is sent once the server shows the statement waiting; sent earlier, it could
        // hit the command during its start and test something else.
        ASSERT_TRUE(bloqueio.aguarda(1));
        ::kill(pid_t(p->processId()), sinal);
        const Fim s = termina(p);
        // The shell's convention: 130 for SIGINT (2) and 143 for SIGTERM (15).
        EXPECT_EQ(s.status, 128 + sinal);
        EXPECT_EQ(s.erro,
                  "fluxo relatorio: interrompido; nenhum arquivo foi gravado e os "
                  "anteriores ficaram como estavam.\n");
        antes.confere();
        EXPECT_EQ(nomes(antes.dir.path()), arquivos);  // no temporary left
        // the statement no longer waits on the server, though the lock is still held
        EXPECT_TRUE(bloqueio.aguarda(0));
    }
}

TEST(RelatorioSaidas, ALockHeldByAnotherProgramEndsTheWaitWithAMessage) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    f.exemploTrabalhado();
    Anteriores antes;
    // Held to the end of the test, so the first run can end by its own limit of one second and not
    // because the table became free.
    Bloqueio bloqueio(f.db().uri());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FLUXO_LOCK_TIMEOUT", "1");
    const Fim s = executa(f.db().uri(), {"--pdf", antes("a.pdf"), "--csv", antes("a.csv")}, env);
    EXPECT_EQ(s.status, 1);
    EXPECT_TRUE(
        s.erro.startsWith("fluxo relatorio: A consulta ao banco de dados esperou mais de "
                          "1 s por um bloqueio de outro programa"))
        << s.erro.toStdString();
    EXPECT_EQ(s.erro.count('\n'), 1) << s.erro.toStdString();
    antes.confere();
    EXPECT_EQ(nomes(antes.dir.path()), QStringList({"a.csv", "a.pdf", "a.xlsx"}));

    // a configuration value that is no number is refused in one line, before any wait
    env.insert("FLUXO_LOCK_TIMEOUT", "muito");
    // The table is still locked, so a run that got as far as its statement would be waiting on it
    // rather than naming the variable.
    const Fim r = executa(f.db().uri(), {"--csv", antes("a.csv")}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.erro.contains("FLUXO_LOCK_TIMEOUT")) << r.erro.toStdString();
    EXPECT_EQ(r.erro.count('\n'), 1) << r.erro.toStdString();
}

TEST(RelatorioSaidas, AServerErrorIsOneLineWithoutTheServersDetail) {
    FLUXO_REQUIRE_DB();
    test::FluxoFixture f{test::FluxoFixture::Cadastros::Janela};
    f.exemploTrabalhado();
    // With the table renamed, the server itself rejects the statement, which gives an error the
    // command did not word.
    f.exec("ALTER TABLE kelvo_fin.titulo_receber RENAME TO titulo_receber_x");
    Anteriores antes;
    const Fim s = executa(f.db().uri(), {"--formato", "analitico", "--csv", antes("a.csv")});
    EXPECT_EQ(s.status, 1);
    // The anchors take in the whole output, so a further line, such as the server's extract of the
    // statement, fails the match. The schema before the table name is optional.
    EXPECT_TRUE(QRegularExpression("^fluxo relatorio: relation \"[a-z_.]*titulo_receber\" does "
                                   "not exist\n$")
                    .match(s.erro)
                    .hasMatch())
        << s.erro.toStdString();
    antes.confere();
}
