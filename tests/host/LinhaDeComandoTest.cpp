// The host program's command lines as a user types them: what each refusal, each --help and a
// database that cannot be reached print, and with which status.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "platform/ConnectionUri.h"
#include "support/TestDb.h"

using fluxo::test::TestDb;

namespace {

struct Execucao {
    int status = -1;
    QString saida, erro;
};

// fluxo with its arguments as given (no --db added), as root is often run: without
// XDG_RUNTIME_DIR.
Execucao executa(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.remove(QStringLiteral("FLUXO_DB"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(FLUXO_HOST_EXE), args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(LinhaDeComando, RefusalsHelpAndUnreachableDatabasesSayTheirPieceInOneLine) {
    FLUXO_REQUIRE_DB();
    // a server that is not there: whatever is refused or answered before it is reached says so
    // by its status and its words
    const QString longe = QStringLiteral("host=/nonexistent/socket dbname=fluxo");
    const QString semBanco =
        fluxo::platform::uriWithDatabase(TestDb::templateUri(), "banco_que_nao_existe");
    QTemporaryDir dir;
    const QString csv = dir.filePath("x.csv");
    const QString ajudaRelatorio = "Use 'fluxo relatorio --help' para ver as opções.";
    const QString ajudaDb = "Use 'fluxo db --help' para ver as opções.";
    const QString ajudaSql = "Use 'fluxo sql --help' para ver as opções.";
    const QString ajudaFluxo = "Use 'fluxo --help' para ver as opções.";
    struct Caso {
        QStringList args;
        int status;
        QString erro;         // the first line of the error output (its start)
        QString ajuda;        // the second and last line, "" for a first line alone
        QString saida = {};   // the start of the standard output
        QString contem = {};  // also somewhere in the error output
    };
    const Caso casos[] = {
        // refused options: the reason and where to read about the options
        {{"--db", longe, "relatorio", "--formato", "diario", "--csv", csv},
         2,
         "fluxo relatorio: --formato: use sintetico ou analitico (não \"diario\").",
         ajudaRelatorio},
        {{"--db", longe, "relatorio", "--empresas", "", "--csv", csv},
         2,
         "fluxo relatorio: --empresas: informe ao menos um código de empresa",
         ajudaRelatorio},
        {{"--db", longe, "relatorio", "--empresas=,, ", "--csv", csv},
         2,
         "fluxo relatorio: --empresas: informe ao menos um código de empresa",
         ajudaRelatorio},
        {{"--db", longe, "relatorio", "--resumo", "--csv", csv},
         2,
         "fluxo relatorio: --resumo vale só para o formato analítico",
         ajudaRelatorio},
        {{"--db", longe, "relatorio", "--resumo", "--formato", "sintetico", "--csv", csv},
         2,
         "fluxo relatorio: --resumo vale só para o formato analítico",
         ajudaRelatorio},
        {{"--db", longe, "db", "init", "extra"},
         2,
         "fluxo: db init não leva argumentos (recebeu \"extra\").",
         ajudaDb},
        {{"--db", longe, "db", "verificar", "--all"}, 2, "fluxo: db verificar não leva", ajudaDb},
        {{"--db", longe, "db", "limpar"}, 2, "fluxo: Comando desconhecido: db limpar", ajudaDb},
        {{"--db", longe, "db", "demo", "--seed"},
         2,
         "fluxo: A opção --seed precisa de um valor.",
         ajudaDb},
        {{"sql", "Q_Nada"}, 2, "fluxo sql: Instrução desconhecida: Q_Nada", ajudaSql},
        {{"sql", "Q_RelatorioAnalitico", "--ordem", "3"},
         2,
         "fluxo sql: --ordem: use 0, 1 ou 2 (não \"3\").",
         ajudaSql},
        {{"--db", longe, "gui", "--lang", "4"},
         2,
         "fluxo gui: --lang: use 1",
         "Use 'fluxo gui --help' para ver as opções."},
        {{"--banco", "x", "db", "init"}, 2, "fluxo: Opção desconhecida: --banco", ajudaFluxo},
        {{"--db"}, 2, "fluxo: A opção --db precisa de um valor.", ajudaFluxo},
        {{"relatorios"}, 2, "fluxo: Comando desconhecido: relatorios", ajudaFluxo},
        // a command without what it needs shows its usage, on the error output
        {{"sql"}, 2, "usage: fluxo sql NAME", ""},
        {{"--db", longe, "db"}, 2, "usage: fluxo [--db URI] db init", ""},
        // --help answers without reaching the database
        {{"--db", longe, "relatorio", "--csv", csv, "--help"}, 0, "", "", "usage: fluxo"},
        {{"--db", longe, "db", "--help"}, 0, "", "", "usage: fluxo [--db URI] db init"},
        {{"--db", longe, "db", "init", "--help"}, 0, "", "", "usage: fluxo [--db URI] db init"},
        {{"sql", "--help"}, 0, "", "", "usage: fluxo sql NAME"},
        {{"--db", longe, "gui", "-h"}, 0, "", "", "usage: fluxo [--db URI] gui"},
        {{"--help"}, 0, "", "", "usage: fluxo [--db URI] <command>"},
        // the database cannot be reached: the user's words, then libpq's or the server's (which
        // names the database)
        {{"--db", longe, "relatorio", "--formato", "analitico", "--resumo", "--csv", csv},
         1,
         "fluxo relatorio: Não foi possível conectar ao banco de dados: ",
         "",
         "",
         "\"/nonexistent/socket/.s.PGSQL"},
        {{"--db", semBanco, "db", "init"},
         1,
         "fluxo: Não foi possível conectar ao banco de dados: ",
         "",
         "",
         "banco_que_nao_existe"},
        // and a run that goes well prints what it did, nothing of Qt's
        {{"sql", "Q_RelatorioAnalitico", "--ordem=2"}, 0, "", "", "select"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Execucao e = executa(c.args);
        EXPECT_EQ(e.status, c.status) << e.erro.toStdString();
        const QStringList linhas = e.erro.split('\n', Qt::SkipEmptyParts);
        if (c.erro.isEmpty()) {
            EXPECT_EQ(e.erro, "");
        } else {
            ASSERT_FALSE(linhas.isEmpty());
            EXPECT_TRUE(linhas.first().startsWith(c.erro)) << e.erro.toStdString();
        }
        if (!c.ajuda.isEmpty()) {
            EXPECT_EQ(linhas, QStringList({linhas.first(), c.ajuda}));
        } else if (!c.erro.isEmpty() && !c.erro.startsWith("usage:")) {
            EXPECT_EQ(linhas.size(), 1) << e.erro.toStdString();
        }
        // a usage block only where it was asked for or is all there is to say
        if (!c.erro.startsWith("usage:")) {
            EXPECT_FALSE(e.erro.contains("usage:"));
        }
        EXPECT_FALSE(e.erro.contains("QStandardPaths")) << e.erro.toStdString();
        if (c.saida.isEmpty()) {
            EXPECT_EQ(e.saida, "");
        } else {
            EXPECT_TRUE(e.saida.startsWith(c.saida)) << e.saida.toStdString();
        }
        EXPECT_TRUE(e.erro.contains(c.contem)) << e.erro.toStdString();
    }
    EXPECT_FALSE(QFile::exists(csv));
}
