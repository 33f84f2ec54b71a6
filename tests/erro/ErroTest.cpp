/*
 * Drives the error window through Translate and checks what each kind of message ends up showing.
 * Assigning the window's mostraModal hook lets a test read a dialog at the moment it would have
 * been shown, without blocking on it; one test leaves the hook alone to exercise the real modal
 * loop. Bound supplies the registered database that translation consults, and a test without it
 * gets the raw text back. Accounting failures take another path: the list of inconsistencies goes
 * through the same hook in place of the error window, and the pending rows are cleared afterwards.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "access/Database.h"
#include "access/Query.h"
#include "erro/Erro.h"
#include "erro/ProcessarContabilizacaoInconsistencia.h"
#include "forms/Single_Form5.h"
#include "platform/AppException.h"
#include "support/TestDb.h"

using namespace fluxo;
using erro::TF_Erro;
using erro::TF_ProcessarContabilizacaoInconsistencia;

namespace {

// Registers the test database under the name Data_Base, which the translation looks up. Members
// are destroyed in reverse order, so db goes before the TestDb whose handle it was given; keep tdb
// declared first.
struct Bound {
    test::TestDb tdb;
    access::Database db{QStringLiteral("Data_Base")};
    Bound() { db.bindHandle(tdb.db()); }
};

// What the modal showings of one Translate displayed.
struct Shown {
    QString window;
    QString text;  // the error window's message, or the list's rows as "empresa|especie|..."
    QString footer;
    // Filled only when the list of inconsistencies is shown; they stay empty for the error window,
    // as does the footer.
    QString empresa, periodo;
};

// Stands in for the modal showing and keeps one Shown for each dialog, in order. The hook captures
// this, so the Recorder must still exist whenever the window it is attached to calls Translate.
struct Recorder {
    QList<Shown> shown;
    void attach(TF_Erro& e) {
        // Returning without running the dialog lets Translate go on at once. Everything is copied
        // as text here because the dialog is handed over only for the duration of the call.
        e.mostraModal = [this](QDialog* d) {
            Shown s{d->objectName()};
            if (auto* erro = qobject_cast<TF_Erro*>(d)) s.text = erro->memoMensagem->toPlainText();
            if (auto* l = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(d)) {
                QStringList rows;
                auto* m = l->cxGrid1->model();
                for (int r = 0; r < m->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < m->columnCount(); ++c)
                        cells << m->index(r, c).data().toString();
                    rows << cells.join('|');
                }
                s.text = rows.join('\n');
                s.footer = l->Total->text();
                s.empresa = l->sEmpresaContabil;
                s.periodo = l->sPeriodoContabil;
            }
            shown << s;
        };
    }
};

TEST(TF_Erro, ShowsTheTranslatedMessageAndKeepsTheRawTextForTheClipboard) {
    FLUXO_REQUIRE_DB();
    Bound b;
    TF_Erro erro;
    // Constructing the window is enough to make it the one F_Erro points to; nothing has been
    // installed yet.
    EXPECT_EQ(erro::F_Erro, &erro);
    EXPECT_EQ(erro.size(), QSize(479, 208));
    EXPECT_TRUE(erro.windowFlags() & Qt::FramelessWindowHint);
    Recorder rec;
    rec.attach(erro);

    const QString raw = QStringLiteral("ERROR:  division by zero");
    erro.Translate(nullptr, raw);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].window, "F_Erro");
    const QString translated =
        QString::fromUtf8("Divisão por zero: verifique os valores informados.");
    EXPECT_EQ(rec.shown[0].text, translated);
    // The technical text keeps the "ERROR:  " prefix, while the displayed message has been
    // replaced by the translation.
    EXPECT_EQ(erro.sMensagemTecnica, raw);

    // The copied text holds both versions, first the displayed message and then the raw one, with
    // CRLF line ends.
    erro.Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QString::fromUtf8("****** Mensagem Exibida ******\r\n") + translated +
                  "\r\n\r\n\r\n" + QString::fromUtf8("****** Mensagem Técnica ******\r\n") + raw +
                  "\r\n");

    // A text no message matches comes back without the driver's prefix; a quote in the text
    // is data, not SQL.
    erro.Translate(nullptr, QStringLiteral("ERROR:  it's odd"));
    EXPECT_EQ(rec.shown.last().text, "it's odd");
}

TEST(TF_Erro, ShowsTheRawTextWhenTheDatabaseIsGone) {
    // Precondition: a database left registered by another test would send the text through
    // translation and hide the fallback.
    ASSERT_EQ(access::Database::find(QStringLiteral("Data_Base")), nullptr);
    TF_Erro erro;
    Recorder rec;
    rec.attach(erro);
    const QString raw = QStringLiteral("ORA-00942: table or view does not exist");
    erro.Translate(nullptr, raw);
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text, raw);
    EXPECT_EQ(erro.sMensagemTecnica, raw);
}

TEST(TF_Erro, EnterAndOkCloseTheModalWindow) {
    TF_Erro erro;  // the real modal showing
    // Translate blocks in the dialog's own event loop, so the key press must be queued beforehand;
    // the zero timer fires once that loop runs. Waiting for activation makes sure the window can
    // receive the key.
    QTimer::singleShot(0, &erro, [&] {
        erro.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&erro));
        QTest::keyClick(&erro, Qt::Key_Return);
    });
    erro.Translate(nullptr, QStringLiteral("x"));  // no database: the raw text
    EXPECT_FALSE(erro.isVisible());
    EXPECT_EQ(erro.result(), QDialog::Accepted);

    // The second showing uses the same window object, so closing it once must leave it ready to be
    // shown again.
    QTimer::singleShot(0, &erro, [&] { erro.btnOk->click(); });
    erro.Translate(nullptr, QStringLiteral("y"));
    EXPECT_FALSE(erro.isVisible());
}

// Pending inconsistencies of the session's company 5 (and one of company 6, not ours).
void prepareInconsistencies(test::TestDb& tdb, bool withRows) {
    // The row of company 6 is there with or without the others, so that a listing or a clearing
    // that ignores the session's company is noticed.
    tdb.exec(
        "insert into kelvo_fis.empresa (codigo_empresa, razao_social) values "
        "(5, 'Frigorifico Cinco'), (6, 'Outra');"
        "select pkg_kelvo.set_empresa(5);"
        "insert into kelvo_fis.inconsistencia_pendente "
        "(codigo_empresa, data, chave, especie, documento, descricao_erro) values "
        "(6, '2024-01-01', '9', 'NF', '9', 'de outra empresa')");
    // Keys 11, 12 and 13 go in by descending date and are expected back as 13, 12, 11, so plain
    // insertion order would fail. The 300-character description is longer than the 250 characters
    // the list shows.
    if (withRows)
        tdb.exec(
            "insert into kelvo_fis.inconsistencia_pendente "
            "(codigo_empresa, data, chave, especie, documento, descricao_erro) values "
            "(5, '2024-03-02', '11', 'NF', '100', 'Conta contabil sem plano'),"
            "(5, '2024-03-01', '12', 'TITULO', '7/1', repeat('x', 300)),"
            "(5, '2024-03-01', '13', 'CHEQUE', '55', 'Historico ausente')");
}

TEST(TF_Erro, AccountingFailureListsTheInconsistenciesAndClearsThem) {
    FLUXO_REQUIRE_DB();
    Bound b;
    prepareInconsistencies(b.tdb, true);
    TF_Erro erro;
    // A value set beforehand shows that the accounting path leaves the technical text alone: it
    // must still read "anterior" after Translate.
    erro.sMensagemTecnica = "anterior";
    Recorder rec;
    rec.attach(erro);

    erro.Translate(nullptr, QStringLiteral("ORA-20100: CTB_ONLINE - lançamento inconsistente"));

    ASSERT_EQ(rec.shown.size(), 1);  // the list only, not the error window
    const Shown& s = rec.shown[0];
    EXPECT_EQ(s.window, "F_ProcessarContabilizacaoInconsistencia");
    const QStringList rows = s.text.split('\n');
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "5|01/03/2024|13|CHEQUE|55|Historico ausente");
    EXPECT_EQ(rows[1], "5|01/03/2024|12|TITULO|7/1|" + QString(250, 'x'));
    EXPECT_EQ(rows[2], "5|02/03/2024|11|NF|100|Conta contabil sem plano");
    EXPECT_EQ(s.footer, "Total:3");
    EXPECT_EQ(s.empresa, "FRIGORIFICO CINCO");
    // The period is today on both ends, not the dates of the rows, which are from 2024. Today is
    // read from the server so that both sides use the same clock and format.
    const QString hoje = b.tdb.scalar("select to_char(current_date, 'DD/MM/YYYY')");
    EXPECT_EQ(s.periodo, hoje + " a " + hoje);
    EXPECT_EQ(erro.sMensagemTecnica, "anterior");

    // Showing the list also consumes it: nothing remains in the table of processed rows, and only
    // the pending row of company 6 survives.
    EXPECT_EQ(b.tdb.scalar("select count(*) from kelvo_fis.inconsistencia_contabilizacao"), "0");
    EXPECT_EQ(b.tdb.rows("select codigo_empresa from kelvo_fis.inconsistencia_pendente"),
              QStringList{"6"});
}

TEST(TF_Erro, AccountingFailureWithoutInconsistenciesShowsNothingAndStillClears) {
    FLUXO_REQUIRE_DB();
    Bound b;
    prepareInconsistencies(b.tdb, false);
    // Count the routine's calls inside one transaction of the shared connection.
    b.tdb.exec("begin; set local track_functions = 'all'");
    TF_Erro erro;
    Recorder rec;
    rec.attach(erro);
    erro.Translate(nullptr, QStringLiteral("CTB_ONLINE"));
    EXPECT_TRUE(rec.shown.isEmpty());
    // The count covers the current transaction only, so it has to be read before the rollback
    // below. One call proves that the clearing runs even though no window was shown.
    EXPECT_EQ(b.tdb.scalar("select pg_stat_get_xact_function_calls("
                           "CAST('pkg_inconsistencia_contabil.zera_inconsistencia' AS regproc))"),
              "1");
    b.tdb.exec("rollback");
}

TEST(TF_Erro, AFailingStatementInAHandlerEndsInTheErrorWindow) {
    FLUXO_REQUIRE_DB();
    Bound b;
    erro::installErrorHandler();
    ASSERT_NE(erro::F_Erro, nullptr);
    // The installed handler leaves its window in the global pointer; the test takes ownership so
    // that it is destroyed at the end.
    std::unique_ptr<TF_Erro> erro(erro::F_Erro);
    Recorder rec;
    rec.attach(*erro);

    forms::TF_Single_Form5 w;
    w.bindClick(w.B_Sair, [] {
        access::Query q;
        // The test database has no company yet, so the count is 0 and the server raises a division
        // by zero.
        q.setSqlText("select 1 / (select count(*) from kelvo_fis.empresa)");
        q.open();
    });
    w.B_Sair->click();
    // The hook is cleared before the window it reports to is destroyed at the end of the test.
    platform::setExceptionHandler(nullptr);

    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].text,
              QString::fromUtf8("Divisão por zero: verifique os valores informados."));
    EXPECT_TRUE(erro->sMensagemTecnica.contains("division by zero"));
}

}  // namespace

// A connection lost: the user's sentence, without asking the database that is gone (a bound
// database would turn the raw text into its own), and libpq's text behind "Detalhes", wrapped
// and selectable in a part that opens below the message.
TEST(TF_Erro, AConnectionLostShowsTheUsersSentenceAndLibpqsTextBehindDetalhes) {
    FLUXO_REQUIRE_DB();
    Bound b;
    TF_Erro erro;
    const QString libpq = QStringLiteral(
        "FATAL:  terminating connection due to administrator command\n"
        "server closed the connection unexpectedly\n"
        "\tThis probably means the server terminated abnormally\n"
        "\tbefore or while processing the request.");
    struct Visto {
        QString memo, detalhes;
        bool botao = false, abertos = false;
        int altura = 0, alturaAberta = 0;
    } visto;
    // Plays the user inside the showing: reads the closed state, clicks Detalhes, then reads the
    // opened state, so both heights come from one call.
    erro.mostraModal = [&](QDialog*) {
        visto.memo = erro.memoMensagem->toPlainText();
        // The hook never shows the window, so isVisible would be false for each child; isHidden
        // tells whether the control itself was hidden.
        visto.botao = !erro.btnDetalhes->isHidden();
        visto.altura = erro.height();
        QTest::mouseClick(erro.btnDetalhes, Qt::LeftButton);
        visto.abertos = !erro.MemoDetalhes->isHidden();
        visto.detalhes = erro.MemoDetalhes->toPlainText();
        visto.alturaAberta = erro.height();
        EXPECT_EQ(erro.MemoDetalhes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_TRUE(erro.MemoDetalhes->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        EXPECT_EQ(erro.MemoDetalhes->geometry().bottom() < erro.height(), true);
    };
    // Translate receives a single string that carries both the user's sentence and libpq's text;
    // the checks below show that it separates them again.
    erro.Translate(nullptr, QString::fromUtf8(access::DatabaseError::connectionLost(libpq).what()));
    EXPECT_EQ(visto.memo, access::connectionLostText());
    EXPECT_TRUE(visto.botao);
    EXPECT_EQ(visto.altura, 208);
    EXPECT_TRUE(visto.abertos);
    EXPECT_EQ(visto.detalhes, libpq);
    EXPECT_GT(visto.alturaAberta, visto.altura);
    EXPECT_EQ(erro.sMensagemTecnica, libpq);
    EXPECT_TRUE(erro.informacoesTecnicas().contains("terminating connection"));

    // the next error starts with the details closed; none are offered when they say nothing more
    erro.mostraModal = [&](QDialog*) {
        // The first showing left the details open, so a closed part and a height of 208 prove that
        // Translate resets the window. This message is displayed just as it came, which leaves
        // nothing more to offer as details.
        visto.botao = !erro.btnDetalhes->isHidden();
        visto.abertos = !erro.MemoDetalhes->isHidden();
        visto.altura = erro.height();
    };
    erro.Translate(nullptr, QStringLiteral("Valor inválido."));
    EXPECT_FALSE(visto.botao);
    EXPECT_FALSE(visto.abertos);
    EXPECT_EQ(visto.altura, 208);
}
