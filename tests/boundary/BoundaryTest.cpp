#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <ctime>
#include <thread>

#include "boundary/Exports.h"
#include "boundary/ReportEntry.h"
#include "core/FormatSettings.h"
#include "data/U_Datamodule_Library.h"
#include "erro/Erro.h"
#include "platform/AppException.h"
#include "platform/LanguageDispatcher.h"
#include "search/TF_PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal5.h"
#include "search/TF_PesquisaGlobal5Report.h"
#include "support/Ambiente.h"
#include "support/TestDb.h"

using namespace fluxo;
using platform::LanguageDispatcher;

using fluxo::test::EnvGuard;

namespace {

// The library as a host calls it: through its exports. These tests look inside it as well
// (its windows, its clocks, its globals), which libfluxo.so hides, so they call the exports of
// this program's own copy of the layers; PluginTest loads the plug-in itself.
struct Library {
    DBSyncFn dbSync = &DBSync;
    ExFRFluxoCaixaFrigorificoFn report = &Ex_F_RFluxoCaixaFrigorifico;
    LibExitFn libExit = &LibExit;
    FluxoLastErrorFn lastError = &FluxoLastError;
    ~Library() {
        libExit();
        boundary::setClocksForTesting({}, {});
        LanguageDispatcher::instance().setLanguage(1);
    }
};

// Closes every modal window that appears (answering OK), noting what it was.
struct ModalCloser {
    QStringList seen;
    QTimer timer;
    ModalCloser() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen << "box:" + box->text();
                box->button(QMessageBox::Ok)->click();
            } else if (auto* erro = qobject_cast<erro::TF_Erro*>(w)) {
                seen << "erro:" + erro->sMensagemTecnica;
                erro->btnOk->click();
            } else {
                seen << "window:" + w->windowTitle();
                w->close();
            }
        });
        timer.start();
    }
};

QDateTime at(const char* hhmm) {
    return QDateTime(QDate(2024, 6, 3),
                     QTime::fromString(QString::fromLatin1(hhmm), "hh:mm:ss.zzz"));
}

int reportWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_RFluxoCaixaFrigorifico") ++n;
    return n;
}

}  // namespace

// Deletes the report windows left open. Collected first: deleting a window deletes the
// top-level widgets it owns (its combo boxes' pop-ups), which a walk of the list would reach
// after they are gone.
static void deleteReportWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_RFluxoCaixaFrigorifico") windows << w;
    for (const QPointer<QWidget>& w : windows) delete w.data();
}

TEST(Boundary, ThePluginExportsItsFiveCFunctionsAndNothingElse) {
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", FLUXO_LIBRARY});
    ASSERT_TRUE(nm.waitForFinished());
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList exported;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n')) {
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);  // [address] type name
        if (f.size() >= 2) exported << f.last();
    }
    exported.sort();
    EXPECT_EQ(exported, (QStringList{"DBSync", "Ex_F_RFluxoCaixaFrigorifico", "FluxoLastError",
                                     "FluxoSetReconnect", "LibExit"}));
    for (const QString& name : exported)  // nothing of the library's C++ namespaces
        EXPECT_FALSE(name.contains("_ZN5fluxo") || name.contains("fluxo::")) << name.toStdString();
}

TEST(Boundary, DBSyncTakesOverTheHandOffRowsAndTheLanguage) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    Library lib;
    // rows written out of order; some that are not hand-off rows
    tdb.exec(
        "insert into kelvo.kelvo_session (name, c_value, n_value) values "
        "('*BDE*DEFAULT COMPANY', '7', 2), ('*BDE*LANGUAGE', '3', 1),"
        "('*BDE*X*BDE*Y', 'xy', 3), ('*BDE*DUP', 'first', 4), ('*BDE*DUP', 'second', 5),"
        "('OTHER', 'o', 0), ('a*BDE*B', 'b', 6), ('*bde*LOWER', 'l', 7)");
    QWidget early;
    platform::TranslationTable table;
    table.add("", "windowTitle", {"Relatório", "Informe", "Report"});
    table.attach(&early);

    ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
    EXPECT_STREQ(lib.lastError(), "");
    access::Database* db = data::DataModule_Library->baseDados.get();
    EXPECT_EQ(db->params(),
              (QStringList{"LANGUAGE=3", "DEFAULT COMPANY=7", "XY=xy", "DUP=first", "DUP=second"}));
    EXPECT_EQ(db->param("DUP"), "first");
    EXPECT_TRUE(db->isBound());
    EXPECT_EQ(LanguageDispatcher::instance().language(), 3);
    EXPECT_EQ(early.windowTitle(), "Report");
    QWidget late;  // created after the switch: starts in English
    table.attach(&late);
    EXPECT_EQ(late.windowTitle(), "Report");
    EXPECT_EQ(tdb.rows("select name from kelvo.kelvo_session order by n_value"),
              (QStringList{"OTHER", "a*BDE*B", "*bde*LOWER"}));
    // a failure escaping a window's handler now ends in the error window
    int shown = 0;
    erro::F_Erro->mostraModal = [&shown](QDialog*) { ++shown; };
    platform::guard(&early, [] { throw std::runtime_error("boom"); });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(erro::F_Erro->sMensagemTecnica, "boom");

    // no rows the second time: empty list, Portuguese
    ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
    EXPECT_TRUE(db->params().isEmpty());
    EXPECT_EQ(LanguageDispatcher::instance().language(), 1);
    EXPECT_EQ(early.windowTitle(), "Relatório");
}

TEST(Boundary, ALanguageThatIsNotANumberGivesPortuguese) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    Library lib;
    for (const char* value : {"2", "tres", "", "2.5"}) {
        LanguageDispatcher::instance().setLanguage(3);
        tdb.exec(QStringLiteral("insert into kelvo.kelvo_session (name, c_value, n_value) "
                                "values ('*BDE*LANGUAGE', '%1', 1)")
                     .arg(value));
        ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
        EXPECT_EQ(LanguageDispatcher::instance().language(), QString(value) == "2" ? 2 : 1)
            << value;
    }
}

TEST(Boundary, FailuresReachTheHostAsErrorsItCanShow) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    Library lib;
    QSqlDatabase closed;
    EXPECT_NE(lib.dbSync(nullptr, nullptr, nullptr), 0);
    EXPECT_NE(lib.dbSync(nullptr, &closed, nullptr), 0);
    EXPECT_STRNE(lib.lastError(), "");

    ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
    access::Database* db = data::DataModule_Library->baseDados.get();
    db->setParams({"KEPT=1"});
    tdb.exec("drop view kelvo.kelvo_session");
    EXPECT_NE(lib.dbSync(nullptr, &tdb.db(), nullptr), 0);
    EXPECT_TRUE(QString::fromUtf8(lib.lastError()).contains("kelvo_session")) << lib.lastError();
    EXPECT_TRUE(db->isBound());
    EXPECT_EQ(db->params(), QStringList{"KEPT=1"});
    EXPECT_TRUE(tdb.db().isOpen());

    // a modal report whose server clock cannot be read
    boundary::setClocksForTesting([]() -> QDateTime { throw std::runtime_error("no clock"); }, {});
    EXPECT_NE(lib.report(nullptr, 1), 0);
    EXPECT_STREQ(lib.lastError(), "no clock");
    EXPECT_EQ(reportWindows(), 0);
}

TEST(Boundary, TheClockCheckAllowsThreeHoursEitherWayInclusive) {
    struct Case {
        const char* local;
        bool agree;
    };
    const std::vector<Case> cases = {
        {"12:59:00.000", true},  {"13:00:00.000", true}, {"13:00:00.001", false},
        {"13:01:00.000", false}, {"07:00:00.000", true}, {"06:59:59.999", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boundary::clocksAgree(at("10:00:00.000"), at(c.local)), c.agree) << c.local;
    // across midnight
    EXPECT_TRUE(boundary::clocksAgree(QDateTime(QDate(2024, 6, 3), QTime(23, 0)),
                                      QDateTime(QDate(2024, 6, 4), QTime(2, 0))));
    EXPECT_FALSE(boundary::clocksAgree(QDateTime(QDate(2024, 6, 3), QTime(23, 0)),
                                       QDateTime(QDate(2024, 6, 4), QTime(2, 1))));
    // instants, not wall times: a server at UTC and a computer at UTC-4 show 4 hours apart
    const auto zoned = [](int h, int m, int offsetHours) {
        return QDateTime(QDate(2024, 6, 3), QTime(h, m), QTimeZone(offsetHours * 3600));
    };
    EXPECT_TRUE(boundary::clocksAgree(zoned(14, 0, 0), zoned(10, 0, -4)));
    EXPECT_TRUE(boundary::clocksAgree(zoned(14, 0, 0), zoned(13, 0, -4)));  // 3 h ahead
    EXPECT_FALSE(boundary::clocksAgree(zoned(14, 0, 0), zoned(13, 1, -4)));
    EXPECT_FALSE(boundary::clocksAgree(zoned(14, 0, 0), zoned(14, 0, -4)));  // same wall time
    EXPECT_TRUE(boundary::clocksAgree(zoned(23, 0, 9), zoned(14, 0, 0)));    // across midnight
}

// The real clocks: the server session's time zone and the computer's differ, the moment is one.
TEST(Boundary, TheClockCheckPassesWhateverTheTimeZonesOfServerAndComputer) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    Library lib;
    ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
    const QByteArray tz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    for (const char* server : {"UTC", "America/Manaus", "Asia/Kathmandu", "Pacific/Kiritimati"}) {
        for (const char* local : {"America/Manaus", "UTC", "Pacific/Pago_Pago"}) {
            tdb.exec(QStringLiteral("set time zone '%1'").arg(server));
            qputenv("TZ", local);
            tzset();
            ModalCloser closer;
            EXPECT_EQ(lib.report(nullptr, 1), 0) << lib.lastError();
            EXPECT_EQ(closer.seen, QStringList{"window:Relatório Fluxo de Caixa"})
                << "server " << server << ", computer " << local;
        }
    }
    if (hadTz)
        qputenv("TZ", tz);
    else
        qunsetenv("TZ");
    tzset();
}

TEST(Boundary, AModalReportChecksTheClocksAndIsFreedOnReturn) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    Library lib;
    ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
    boundary::setClocksForTesting([] { return at("10:00:00.000"); },
                                  [] { return at("13:01:00.000"); });
    {
        ModalCloser closer;
        ASSERT_EQ(lib.report(nullptr, 1), 0) << lib.lastError();
        EXPECT_EQ(closer.seen, QStringList{"box:" + boundary::clockWarningText()});
    }
    EXPECT_EQ(reportWindows(), 0);

    boundary::setClocksForTesting([] { return at("10:00:00.000"); },
                                  [] { return at("12:59:00.000"); });
    {
        ModalCloser closer;
        ASSERT_EQ(lib.report(nullptr, 255), 0) << lib.lastError();
        EXPECT_EQ(closer.seen, QStringList{"window:Relatório Fluxo de Caixa"});
    }
    EXPECT_EQ(reportWindows(), 0);
}

TEST(Boundary, ModelessReportsNeverCompareClocksAndStay) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    Library lib;
    ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
    int asked = 0;
    boundary::setClocksForTesting(
        [&asked] {
            ++asked;
            return at("00:00:00.000");
        },
        [] { return at("23:00:00.000"); });
    ASSERT_EQ(lib.report(nullptr, 0), 0) << lib.lastError();
    ASSERT_EQ(lib.report(nullptr, 0), 0) << lib.lastError();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(reportWindows(), 2);
    deleteReportWindows();
}

TEST(Boundary, LibExitLeavesEveryGlobalReferenceNull) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    Library lib;
    ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
    const auto references = [] {
        return std::vector<QObject*>{search::F_PesquisaGlobal,
                                     search::F_PesquisaGlobal2,
                                     search::F_PesquisaGlobal5,
                                     search::F_PesquisaGlobal5Report,
                                     erro::F_Erro,
                                     data::DataModule_Library};
    };
    for (QObject* o : references()) ASSERT_NE(o, nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(static_cast<QWidget*>(references()[i])->isVisible());
    EXPECT_EQ(core::dateToText(QDate(2024, 3, 5)), "05/03/2024");  // the library's format
    EXPECT_EQ(core::dateTimeToText(QDateTime(QDate(2024, 3, 5), QTime(10, 30))),
              "05/03/2024 10:30:00");
    EXPECT_EQ(lib.libExit(), 0);
    for (QObject* o : references()) EXPECT_EQ(o, nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName().startsWith("F_")) << w->objectName().toStdString();
    EXPECT_EQ(access::Database::find("Data_Base"), nullptr);
    EXPECT_FALSE(platform::hasExceptionHandler());
    EXPECT_TRUE(tdb.db().isOpen());  // the host's connection stays
    EXPECT_EQ(lib.libExit(), 0);     // twice is harmless

    // attaching again brings the objects back
    ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
    EXPECT_NE(data::DataModule_Library, nullptr);
}

// Before DBSync and after LibExit no error window is installed as the handler: a failure in a
// library window is still shown as the error window shows it (text and technical message),
// and a call of an export during which it happened fails with it.
TEST(Boundary, FailuresBeforeDBSyncAndAfterLibExitAreShownAndFailTheCall) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    // the library's own login finds no server
    EnvGuard config("FLUXO_CONFIG", "/nonexistent/fluxo.conf");
    EnvGuard host("FLUXO_DB_HOST", "/nonexistent");
    Library lib;
    {
        ModalCloser closer;
        EXPECT_NE(lib.report(nullptr, 0), 0);  // the window cannot read its companies
        const QString error = QString::fromUtf8(lib.lastError());
        EXPECT_TRUE(error.contains("/nonexistent")) << error.toStdString();
        EXPECT_EQ(closer.seen, QStringList{"erro:" + error});
    }
    ASSERT_EQ(lib.dbSync(nullptr, &tdb.db(), nullptr), 0) << lib.lastError();
    ASSERT_EQ(lib.report(nullptr, 0), 0) << lib.lastError();
    EXPECT_EQ(reportWindows(), 2);
    ASSERT_EQ(lib.libExit(), 0) << lib.lastError();

    // a modeless window outlives LibExit; its next failure gets an error window of its own
    QWidget* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_RFluxoCaixaFrigorifico" && w->isVisible()) window = w;
    ASSERT_NE(window, nullptr);
    {
        ModalCloser closer;
        window->findChild<QAbstractButton*>("B_Visualiza")->click();
        ASSERT_FALSE(closer.seen.isEmpty());
        for (const QString& seen : closer.seen)
            EXPECT_TRUE(seen.startsWith("erro:") && seen.contains("Data_Base"))
                << seen.toStdString();
    }
    EXPECT_EQ(erro::F_Erro, nullptr);
    deleteReportWindows();
}

// The library's windows need the host's QApplication, on its thread: without it the exports
// refuse with a message instead of the toolkit's abort (loading included).
TEST(Boundary, AHostWithoutAGuiApplicationObjectGetsErrorsNotAnAbort) {
    for (const char* mode : {"nenhum", "core"}) {
        QProcess host;
        host.start(FLUXO_HOST_SEM_GUI, {mode});
        ASSERT_TRUE(host.waitForFinished(120000)) << mode;
        const QString out = QString::fromUtf8(host.readAllStandardOutput());
        const std::string err = host.readAllStandardError().toStdString();
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit) << mode << ": " << err;
        EXPECT_EQ(host.exitCode(), 0) << mode << ": " << err;
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 4) << mode << ": " << out.toStdString() << err;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(lines[i].contains(" 1 ") && lines[i].contains("QApplication"))
                << mode << ": " << lines[i].toStdString();
        }
        EXPECT_EQ(lines[3].trimmed(), "LibExit 0") << mode;
    }

    Library lib;
    int attached = -1, report = -1;
    QString attachError, reportError;
    std::thread other([&] {
        QSqlDatabase none;
        attached = lib.dbSync(nullptr, &none, nullptr);
        attachError = QString::fromUtf8(lib.lastError());
        report = lib.report(nullptr, 1);
        reportError = QString::fromUtf8(lib.lastError());
    });
    other.join();
    EXPECT_EQ(attached, 1);
    EXPECT_TRUE(attachError.contains("thread")) << attachError.toStdString();
    EXPECT_EQ(report, 1);
    EXPECT_TRUE(reportError.contains("thread")) << reportError.toStdString();
    EXPECT_EQ(reportWindows(), 0);
}
