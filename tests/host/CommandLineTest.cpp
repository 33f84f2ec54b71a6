// The host program's command lines as a user types them: what each refusal, each --help and a
// database that cannot be reached print, and with which status.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "access/ConnectionUri.h"
#include "support/TestDb.h"

using fluxo::test::TestDb;

namespace {

struct Execucao {
    int status = -1;
    QString saida, erro;
};

// The bare environment of a cron job or a container as root: no locale, no XDG_RUNTIME_DIR, no
// display and no Qt platform chosen.
QProcessEnvironment ambienteNu() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"XDG_RUNTIME_DIR", "FLUXO_DB", "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE",
                          "LC_MESSAGES", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(v));
    return env;
}

// fluxo with its arguments as given (no --db added), in the bare environment.
Execucao executa(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(ambienteNu());
    p.start(QStringLiteral(FLUXO_HOST_EXE), args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(CommandLine, RefusalsHelpAndUnreachableDatabasesSayTheirPieceInOneLine) {
    FLUXO_REQUIRE_DB();
    // a server that is not there: whatever is refused or answered before it is reached says so
    // by its status and its words
    const QString longe = QStringLiteral("host=/nonexistent/socket dbname=fluxo");
    const QString semBanco =
        fluxo::access::uriWithDatabase(TestDb::templateUri(), "banco_que_nao_existe");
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
         "fluxo relatorio: --formato: use sintetico, analitico, realizado ou previsto-realizado "
         "(não \"diario\").",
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
        {{"sql", "Q_RelatorioAnalitico", "--ordenacao", "2"},
         2,
         "fluxo sql: --ordenacao: use documento, entidade ou data (não \"2\").",
         ajudaSql},
        {{"--db", longe, "gui", "--lang", "4"},
         2,
         "fluxo gui: --lang: use 1",
         "Use 'fluxo gui --help' para ver as opções."},
        {{"--banco", "x", "db", "init"}, 2, "fluxo: Opção desconhecida: --banco", ajudaFluxo},
        {{"--db"}, 2, "fluxo: A opção --db precisa de um valor.", ajudaFluxo},
        {{"relatorios"}, 2, "fluxo: Comando desconhecido: relatorios", ajudaFluxo},
        // a command without what it needs shows its usage, on the error output
        {{"sql", "Q_RelatorioAnalitico", "--ordenacao"},
         2,
         "fluxo sql: A opção --ordenacao precisa de um valor.",
         ajudaSql},
        {{"--db", longe, "relatorio", "--vencidos=sim", "--csv", csv},
         2,
         "fluxo relatorio: A opção --vencidos não leva valor.",
         ajudaRelatorio},
        {{"--db", longe, "relatorio", "--csv", csv, "extra"},
         2,
         "fluxo relatorio: Argumento a mais: extra",
         ajudaRelatorio},
        {{"--db", longe, "relatorio", "--csv", csv, "--tudo"},
         2,
         "fluxo relatorio: Opção desconhecida: --tudo",
         ajudaRelatorio},
        {{"--db", longe, "db", "demo", "--scale=0"},
         2,
         "fluxo: --scale: use um número inteiro de 1 a 1000 (não \"0\").",
         ajudaDb},
        {{"--db", longe, "db", "demo", "--replace=1"},
         2,
         "fluxo: A opção --replace não leva valor.",
         ajudaDb},
        {{"--db", longe, "gui", "--tema", "escuro"},
         2,
         "fluxo gui: Opção desconhecida: --tema",
         "Use 'fluxo gui --help' para ver as opções."},
        {{"--db", longe, "gui", "a-mais"},
         2,
         "fluxo gui: Argumento a mais: a-mais",
         "Use 'fluxo gui --help' para ver as opções."},
        {{"sql"}, 2, "uso: fluxo sql NOME", ""},
        {{"--db", longe, "db"}, 2, "uso: fluxo [--db URI] db init", ""},
        {{}, 2, "uso: fluxo [--db URI] <comando>", ""},
        // --help answers without reaching the database
        {{"--db", longe, "relatorio", "--csv", csv, "--help"},
         0,
         "",
         "",
         "uso: fluxo [--db URI] relatorio [opções]"},
        {{"--db", longe, "relatorio", "--tudo", "--help"},
         0,
         "",
         "",
         "uso: fluxo [--db URI] relatorio [opções]"},
        {{"--db", longe, "db", "--help"}, 0, "", "", "uso: fluxo [--db URI] db init"},
        {{"--db", longe, "db", "init", "--help"}, 0, "", "", "uso: fluxo [--db URI] db init"},
        {{"sql", "--help"}, 0, "", "", "uso: fluxo sql NOME"},
        {{"--db", longe, "gui", "-h"}, 0, "", "", "uso: fluxo [--db URI] gui"},
        {{"--help"}, 0, "", "", "uso: fluxo [--db URI] <comando>"},
        {{"-h"}, 0, "", "", "uso: fluxo [--db URI] <comando>"},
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
        {{"sql", "Q_RelatorioAnalitico", "--ordenacao=data"}, 0, "", "", "select"},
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
        } else if (!c.erro.isEmpty() && !c.erro.startsWith("uso:")) {
            EXPECT_EQ(linhas.size(), 1) << e.erro.toStdString();
        }
        // a usage block only where it was asked for or is all there is to say
        if (!c.erro.startsWith("uso:")) {
            EXPECT_FALSE(e.erro.contains("uso:"));
        }
        EXPECT_FALSE(e.erro.contains("QStandardPaths")) << e.erro.toStdString();
        if (c.saida.isEmpty()) {
            EXPECT_EQ(e.saida, "");
        } else {
            EXPECT_TRUE(e.saida.startsWith(c.saida)) << e.saida.toStdString();
        }
        // the usage is in the user's words too
        if (c.saida.startsWith("uso:") || c.erro.startsWith("uso:")) {
            EXPECT_TRUE((e.saida + e.erro).contains("\nOpções:\n")) << e.saida.toStdString();
            EXPECT_FALSE((e.saida + e.erro).contains("Options")) << e.saida.toStdString();
        }
        EXPECT_TRUE(e.erro.contains(c.contem)) << e.erro.toStdString();
    }
    EXPECT_FALSE(QFile::exists(csv));
}

namespace {

// fluxo with arguments given as bytes (a file name that is not UTF-8 cannot pass through a
// QString), through the shell's printf, in the bare environment with `lang` for LANG.
Execucao executaBytes(const QList<QByteArray>& args, const QString& lang) {
    QProcess p;
    QProcessEnvironment env = ambienteNu();
    if (!lang.isEmpty()) env.insert(QStringLiteral("LANG"), lang);
    p.setProcessEnvironment(env);
    // each argument goes through printf's %b: "\0351" stands for the byte 0xE9
    QString script = QStringLiteral("set --");
    for (int i = 0; i < args.size(); ++i) {
        QString a = QString::fromLatin1(args[i]);
        a.replace(QLatin1Char('\''), QLatin1String("'\\''"));
        script += QStringLiteral(" \"$(printf '%b' '%1')\"").arg(a);
    }
    script += QStringLiteral("; exec '%1' \"$@\"").arg(QStringLiteral(FLUXO_HOST_EXE));
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

// Runs that reach a database: what they print (Portuguese, one line per outcome, nothing of
// Qt's in a bare environment) and the files they write.
TEST(CommandLine, RunsOnADatabaseSpeakPortugueseAndKeepFileNamesAsGiven) {
    FLUXO_REQUIRE_DB();
    TestDb db;
    db.exec(
        QStringLiteral("insert into kelvo_fis.empresa (codigo_empresa, razao_social) values "
                       "(1, 'Frigorifico Um')"));
    QTemporaryDir dir;
    const QByteArray pasta = QFile::encodeName(dir.path());
    ASSERT_FALSE(pasta.contains('%') || pasta.contains('\\') || pasta.contains('\''));

    // a name with a Latin-1 byte is written under exactly those bytes, whatever the locale,
    // and the message shows the byte readably
    for (const QString& lang : {QString(), QStringLiteral("C"), QStringLiteral("C.UTF-8")}) {
        SCOPED_TRACE(lang.toStdString());
        const QByteArray nome = pasta + "/fluxo-" + lang.toLatin1() + "\xe9.csv";
        ::unlink(nome.constData());
        const Execucao e = executaBytes({"--db", db.uri().toUtf8(), "relatorio", "--csv",
                                         pasta + "/fluxo-" + lang.toLatin1() + "\\0351.csv"},
                                        lang);
        EXPECT_EQ(e.status, 0) << e.erro.toStdString();
        EXPECT_EQ(e.erro.toStdString(),
                  (QStringLiteral("fluxo relatorio: relatório sintético gravado em ") + dir.path() +
                   "/fluxo-" + lang + "\\xE9.csv\n")
                      .toStdString());
        struct stat st;
        EXPECT_EQ(::stat(nome.constData(), &st), 0) << "no file under the bytes given";
        EXPECT_GT(st.st_size, 0);
        EXPECT_FALSE(QFile::exists(dir.filePath("fluxo-" + lang + QChar(0xFFFD) + ".csv")));
        EXPECT_FALSE(QFile::exists(dir.filePath("fluxo-" + lang + QChar(0xE9) + ".csv")));
    }

    const QString csv = dir.filePath("x.csv");
    struct Caso {
        QStringList args;
        int status;
        QString saida;  // the start of the standard output, "" for none
        QString erro;   // the whole error output
    };
    const Caso casos[] = {
        // a local company the user cannot see: whether it does not exist or is not granted
        // to him, he cannot know
        {{"relatorio", "--empresa-local", "99", "--csv", csv},
         1,
         "",
         "fluxo relatorio: A empresa local 99 não está cadastrada ou não é permitida para o "
         "usuário.\n"},
        {{"relatorio", "--empresa-local", "1", "--csv", csv},
         0,
         "",
         "fluxo relatorio: relatório sintético gravado em " + csv + "\n"},
        {{"db", "verificar"},
         0,
         "fluxo: os valores baixados guardados nos títulos conferem com as baixas\n"
         "fluxo: toda linha das tabelas de um documento traz a empresa do documento\n"
         "fluxo: as baixas guardam a empresa local, o cupom e a partilha pelos custos do "
         "documento\n",
         ""},
        {{"db", "init"}, 0, "fluxo: os objetos do banco estão em dia (", ""},
        {{"sql", "Q_Relatorio"}, 0, "--sintetico\nSELECT", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Execucao e = executa(QStringList{"--db", db.uri()} + c.args);
        EXPECT_EQ(e.status, c.status) << e.erro.toStdString();
        EXPECT_EQ(e.erro.toStdString(), c.erro.toStdString());
        if (c.saida.isEmpty())
            EXPECT_EQ(e.saida, "");
        else
            EXPECT_TRUE(e.saida.startsWith(c.saida)) << e.saida.toStdString();
    }
}
