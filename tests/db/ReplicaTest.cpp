// Reports on a hot standby of the test cluster: the same figures as on the primary, the IN
// lists and hand-off rows carried in session settings, the data's freshness, the db commands
// refused.
#include <gtest/gtest.h>

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "access/ConnectionUri.h"
#include "access/Database.h"
#include "boundary/SessionHandoff.h"
#include "data/Replica.h"
#include "data/Rotinas.h"
#include "support/Arquivos.h"
#include "support/Hospedeiro.h"
#include "support/Replica.h"
#include "support/TestDb.h"

using fluxo::test::TestDb;

namespace {

using Saida = fluxo::test::SaidaHospedeiro;
const auto executa = fluxo::test::executaHospedeiro;

// The "-" argument sends pdftotext's result to standard output, where it is read as UTF-8. The
// wait ends after 60 seconds, and a tool that can't be started gives an empty string, not an
// error. The standby pass below, which needs the text to be present, is therefore the one that
// shows the extraction worked.
QString textoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The demo group loaded on the primary and replayed by the standby.
class ReplicaDemo : public ::testing::Test {
  protected:
    // Runs once for the suite, and the order counts: the load goes to the primary, since a standby
    // accepts no writes, and the standby is waited for afterwards. Without a database it returns
    // early and db_ stays null.
    static void SetUpTestSuite() {
        if (!TestDb::available()) return;
        db_ = new TestDb(QStringLiteral("replica"));
        const Saida s = executa(db_->uri(), {"db", "demo", "--seed", "3"});
        ASSERT_EQ(s.status, 0) << qPrintable(s.texto);
        replica_ = fluxo::test::standbyUri(db_->uri());
        // A standby replays the primary's log with some delay, so a report started right after the
        // load could miss rows or tables.
        fluxo::test::esperaReplica(*db_, replica_);
    }
    static void TearDownTestSuite() {
        delete db_;
        db_ = nullptr;
    }
    // FLUXO_REQUIRE_DB comes first because db_ is legitimately null when no database is available;
    // after it, a null db_ is a failure.
    void SetUp() override {
        FLUXO_REQUIRE_DB();
        ASSERT_TRUE(db_);
    }
    // Shared by the tests of the fixture and freed in TearDownTestSuite, so a change made on the
    // primary by one test would be seen by the next ones.
    static TestDb* db_;
    static QString replica_;
};
TestDb* ReplicaDemo::db_ = nullptr;
QString ReplicaDemo::replica_;

TEST_F(ReplicaDemo, TheSameReportsByteForByteWithTheDataFreshnessOnTheStandby) {
    QTemporaryDir dir;
    // The day comes from the loaded data, not from the clock, so the report's dates match the demo
    // rows whenever the test runs. It is rewritten from ISO to the dd/MM/yyyy form passed to --de
    // and --data-base.
    const QString hoje =
        QDate::fromString(db_->scalar("SELECT hoje FROM kelvo_demo.carga"), Qt::ISODate)
            .toString(QStringLiteral("dd/MM/yyyy"));
    // Matches the shape of the stamp and not its value, because the replay time differs from run
    // to run.
    const QRegularExpression frescor(
        QStringLiteral("\\(Dados até \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d\\)"));
    for (const QString formato : {"sintetico", "analitico"}) {
        SCOPED_TRACE(qPrintable(formato));
        QHash<QString, QByteArray> csv;
        for (const QString servidor : {"primario", "replica"}) {
            const QString base = servidor == QLatin1String("primario") ? db_->uri() : replica_;
            const QString nome = dir.filePath(formato + servidor);
            const Saida s = executa(
                base + " user='demo_gerente'",
                {"relatorio", "--formato", formato, "--empresas", "1,2", "--de", hoje,
                 "--data-base", hoje, "--vencidos", "--previsoes", "compras,gado,comissao,frete",
                 "--csv", nome + ".csv", "--pdf", nome + ".pdf"});
            ASSERT_EQ(s.status, 0) << qPrintable(s.texto);
            csv[servidor] = fluxo::test::le(nome + ".csv");
            const bool naReplica = servidor == QLatin1String("replica");
            // The freshness note belongs to the printed text and the PDF of the standby run. The
            // CSV has to stay free of it, or the byte comparison after the loop would fail.
            EXPECT_EQ(s.texto.contains(frescor), naReplica) << qPrintable(s.texto);
            EXPECT_EQ(textoPdf(nome + ".pdf").contains(QStringLiteral("Dados até ")), naReplica);
        }
        // Two empty or header-only files would also be equal, so the comparison needs a minimum of
        // content: at least six line breaks.
        EXPECT_GT(csv["primario"].count('\n'), 5);
        EXPECT_EQ(csv["primario"], csv["replica"]);
        // the company list took effect on the standby: every company gives other figures
        const Saida todas =
            executa(replica_ + " user='demo_gerente'",
                    {"relatorio", "--formato", formato, "--de", hoje, "--data-base", hoje,
                     "--vencidos", "--previsoes", "compras,gado,comissao,frete", "--csv",
                     dir.filePath(formato + "todas.csv")});
        ASSERT_EQ(todas.status, 0) << qPrintable(todas.texto);
        EXPECT_NE(fluxo::test::le(dir.filePath(formato + "todas.csv")), csv["replica"]);
    }
}

TEST_F(ReplicaDemo, AListOfHostsChoosesTheServerBySessionAttributes) {
    const QString porta = fluxo::test::portaServidor();
    // The primary is listed first in the URI below. The two standby rows thus pass only if the
    // attribute makes the client go past a server that answers, while the last two rows are met by
    // the first host.
    const struct {
        const char* atributo;
        bool replica;
    } casos[] = {
        {"prefer-standby", true}, {"standby", true}, {"primary", false}, {"read-write", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.atributo);
        // Both servers use the same port number, so %4 appears twice and is filled by the one
        // argument; the port list must have as many entries as the host list.
        const QString uri = QStringLiteral(
                                "postgresql://demo_gerente@/%1?host=%2,%3&port=%4,%4"
                                "&target_session_attrs=%5")
                                .arg(db_->name(), fluxo::test::pastaPrimario(),
                                     fluxo::test::pastaReplica(), porta, c.atributo);
        {
            // The inner block destroys the query and the handle before removeDatabase, which Qt
            // requires: removing a connection still in use leaves them invalid and logs a warning.
            QSqlDatabase con = fluxo::access::openDatabaseFromUri(uri, "replica_hosts");
            QSqlQuery q(con);
            ASSERT_TRUE(q.exec("select pg_is_in_recovery()") && q.next());
            EXPECT_EQ(q.value(0).toBool(), c.replica);
        }
        QSqlDatabase::removeDatabase("replica_hosts");
    }
}

TEST_F(ReplicaDemo, TheDbCommandsThatWriteAreRefusedOnTheStandby) {
    const Saida init = executa(replica_, {"db", "init"});
    EXPECT_EQ(init.status, 1);
    EXPECT_TRUE(init.texto.contains("réplica somente de leitura")) << qPrintable(init.texto);
    EXPECT_EQ(executa(replica_, {"db", "demo", "--replace"}).status, 1);
    // checking the kept totals only reads
    const Saida verifica = executa(replica_, {"db", "verificar"});
    EXPECT_EQ(verifica.status, 0) << qPrintable(verifica.texto);
}

// The library's own writes of a run: the IN list of the companies and the hand-off rows, on a
// session of the standby.
TEST_F(ReplicaDemo, InListsAndHandOffRowsLiveInSettingsOnTheStandby) {
    {
        QSqlDatabase con =
            fluxo::access::openDatabaseFromUri(replica_ + " user='demo_gerente'", "replica_listas");
        fluxo::access::Database base(QStringLiteral("Data_Base"));
        // The fluxo::data calls below take no connection, so the session has to be bound before
        // the first of them and unbound after the last.
        base.bindHandle(con);
        ASSERT_TRUE(fluxo::data::SessaoSomenteLeitura());
        // Reads the list back through SQL, as a statement would see it. Coalesce takes whichever
        // typed column is filled, and sorting by the text makes the result independent of
        // insertion order.
        auto lista = [&] {
            QSqlQuery q(con);
            q.exec(
                "select chave || ':' || coalesce(numero::text, data::text, caracter) "
                "from kelvo.clausula_in order by 1");
            QStringList l;
            while (q.next()) l << q.value(0).toString();
            return l.join(' ');
        };
        fluxo::data::InsereClausulaInNumeros(2, {5, 1});
        fluxo::data::InsereClausulaIn(3, QDate(2026, 12, 15));
        fluxo::data::InsereClausulaIn(4, QStringLiteral("ação"));
        fluxo::data::InsereClausulaIn(2, 7.5);
        // The values 5 and 1 come back sorted, and 7.5 joins key 2 although keys 3 and 4 were
        // written in between: a later insert adds to its key and does not replace it.
        EXPECT_EQ(lista(), "2:1 2:5 2:7.5 3:2026-12-15 4:ação");
        fluxo::data::ApagaClausulaIn(2);
        EXPECT_EQ(lista(), "3:2026-12-15 4:ação");
        // Numbers, dates and text are accepted above; a bool is refused with an exception.
        EXPECT_THROW(fluxo::data::InsereClausulaIn(2, true), std::exception);

        // the hand-off: the host's rows in the setting, taken out once read; others stay
        QSqlQuery q(con);
        // The last argument, false, keeps the setting for the session; with true it would end with
        // the statement's own transaction and the next call would find nothing.
        ASSERT_TRUE(q.exec(
            "select set_config('kelvo.sessao', '[{\"name\":\"*BDE*LANGUAGE\",\"c_value\":\"3\","
            "\"n_value\":2},{\"name\":\"*BDE*DEFAULT COMPANY\",\"c_value\":\"7\",\"n_value\":1},"
            "{\"name\":\"OUTRO\",\"c_value\":\"x\",\"n_value\":3}]', false)"));
        // The rows were stored with LANGUAGE first, yet DEFAULT COMPANY is returned first, so the
        // array's order does not decide. The *BDE* prefix is dropped and each line ends in CR LF.
        EXPECT_EQ(fluxo::boundary::LeParametrosSessao(), "DEFAULT COMPANY=7\r\nLANGUAGE=3\r\n");
        ASSERT_TRUE(q.exec("select string_agg(name, ',') from kelvo.kelvo_session") && q.next());
        EXPECT_EQ(q.value(0).toString(), "OUTRO");
        base.unbind();
    }
    QSqlDatabase::removeDatabase("replica_listas");
}

TEST(Replica, TheWarningOfALaggingStandby) {
    const QDateTime ate(QDate(2026, 12, 15), QTime(10, 2));
    // The limit is exclusive: 900 seconds against 15 minutes gives no warning, 901 does, and its
    // text still says 15 minutes because the seconds are cut off. 61 seconds gives the singular "1
    // minuto". A standby without a date warns even at a delay of 0.
    const struct {
        bool replica;
        QDateTime ate;
        qint64 atraso;
        const char* linha;
        const char* aviso;
    } casos[] = {
        {false, {}, 0, "", ""},
        {true, ate, 15 * 60, "Dados até 15/12/2026 10:02", ""},
        {true, ate, 15 * 60 + 1, "Dados até 15/12/2026 10:02",
         "Atenção: o servidor é uma réplica 15 minutos atrás do servidor principal; o relatório "
         "mostra os dados até 15/12/2026 10:02."},
        {true, ate, 61, "Dados até 15/12/2026 10:02", "Atenção: o servidor é uma réplica 1 minuto"},
        {true, {}, 0, "Dados até o início da réplica", "Atenção: o servidor é uma réplica que não"},
    };
    // an empty expectation asks for an empty text
    auto comeca = [](const QString& texto, const char* inicio) {
        // Comparing the beginning lets a row give just the part of a long warning that matters to
        // it.
        return *inicio ? texto.startsWith(QString::fromUtf8(inicio)) : texto.isEmpty();
    };
    for (const auto& c : casos) {
        fluxo::data::FrescorDados f;
        f.replica = c.replica;
        f.ate = c.ate;
        f.atrasoSegundos = c.atraso;
        EXPECT_TRUE(comeca(f.linha(), c.linha)) << f.linha().toStdString();
        // The argument is the tolerated delay in minutes. The 61-second row uses 0, since under 15
        // it would produce no warning to check.
        const QString aviso = f.aviso(c.atraso == 61 ? 0 : 15);
        EXPECT_TRUE(comeca(aviso, c.aviso)) << aviso.toStdString();
    }
}

}  // namespace
