// The report generated step by step and shown while it generates: the same pages as in one
// go (balances of a footer moved to the next page included), cancelling, the preview's event
// loop turning during a long report, and the PDF's text read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "forms/NumEdit.h"
#include "forms/Preview.h"
#include "platform/AppException.h"
#include "report/Report.h"
#include "report/ReportViewer.h"

using namespace fluxo;
using namespace fluxo::core;
using namespace fluxo::report;

namespace {

const QString kMoney = "#,0.00;-#,0.00";

// Rows in groups of `perGroup`, a running balance kept by the group footer's code (advanced
// once per group, the values of the first layout shown again when the footer is laid out
// again), page count in the footer.
struct BalanceReport {
    MemoryPipeline data{{"GRUPO", "N", "VALOR"}};
    Report r{"saldos"};
    Decimal balance;
    QHash<QString, QPair<Decimal, Decimal>> closed;  // group -> (before, after)
    int footerRuns = 0;

    BalanceReport(int rows, int perGroup, bool twoPass) {
        for (int i = 0; i < rows; ++i)
            data.append({QString("G%1").arg(i / perGroup, 4, 10, QChar('0')), i + 1,
                         QString("%1.25").arg(i % 7)});
        r.setPipeline(&data);
        r.setTwoPass(twoPass);
        r.setMargins(QMarginsF(10, 10, 10, 10));
        r.pageHeader()->setHeight(8);
        r.pageHeader()->addLabel("cab", mm(0, 0, 60, 5), "Saldos por grupo");
        Group* g = r.addGroup("g", "GRUPO");
        g->setReprintHeaderOnNewPage(true);
        g->header()->setHeight(6);
        g->header()->addField("grupo", mm(0, 0, 30, 5), "GRUPO");
        r.detail()->setHeight(5);
        r.detail()->addField("n", mm(0, 0, 20, 5), "N");
        r.detail()->addField("valor", mm(30, 0, 30, 5), "VALOR", Font(), Qt::AlignRight, kMoney);
        Band* f = g->footer();
        f->setHeight(17);
        f->addSum("soma", mm(30, 0, 30, 5), "VALOR", Font(), Qt::AlignRight, kMoney);
        Variable* before =
            f->addVariable("antes", mm(70, 0, 30, 5), Font(), Qt::AlignRight, kMoney);
        Variable* after =
            f->addVariable("depois", mm(110, 0, 30, 5), Font(), Qt::AlignRight, kMoney);
        r.setBeforePrint([this](Report&) {
            balance = Decimal::fromInteger(1000);
            closed.clear();
        });
        f->setBeforePrint([this, before, after](Band&) {
            ++footerRuns;
            const QString grupo = data.fieldValue("GRUPO").toString();
            if (!closed.contains(grupo)) {
                const Decimal sum = r.findAs<Sum>("soma")->value();
                closed.insert(grupo, {balance, balance + sum});
                balance += sum;
            }
            before->setDecimal(closed[grupo].first);
            after->setDecimal(closed[grupo].second);
        });
        r.pageFooter()->setHeight(6);
        r.pageFooter()->addSystemVariable("pagina", mm(140, 0, 50, 5),
                                          SystemVariable::Type::PageNoOfCount);
    }

    // Every text of every page, page by page.
    QList<QStringList> texts() {
        QList<QStringList> out;
        for (const Page& p : r.pages()) out << p.texts();
        return out;
    }
};

TEST(ReportSteps, StepByStepLaysOutTheSamePagesAsInOneGo) {
    for (bool twoPass : {false, true}) {
        SCOPED_TRACE(twoPass ? "two passes" : "one pass");
        // Groups of 11 rows: footers regularly fall at a page's end and move to the next.
        BalanceReport whole(400, 11, twoPass);
        whole.r.generate();
        const QList<QStringList> expected = whole.texts();
        ASSERT_GT(expected.size(), 5);
        const int moved = whole.footerRuns - whole.closed.size();
        ASSERT_GT(moved, 0) << "no footer moved to the next page";

        BalanceReport steps(400, 11, twoPass);
        QList<int> readyAtProgress, countAtProgress;
        steps.r.setProgressHandler([&](int ready, int count) {
            readyAtProgress << ready;
            countAtProgress << count;
        });
        steps.r.beginGeneration();
        int calls = 0;
        // One row per step: the layout stops at every row boundary.
        while (!steps.r.advanceGeneration([] { return true; })) ++calls;
        EXPECT_GE(calls, 399);  // a step for every row after the first
        EXPECT_EQ(steps.texts(), expected);
        EXPECT_EQ(steps.footerRuns - steps.closed.size(), moved);
        EXPECT_EQ(steps.balance, whole.balance);
        // Pages come in order, each once; with two passes the count is known with the first.
        const int pages = int(expected.size());
        ASSERT_FALSE(readyAtProgress.isEmpty());
        EXPECT_EQ(readyAtProgress.first(), 1);
        EXPECT_EQ(readyAtProgress.last(), pages);
        EXPECT_EQ(countAtProgress.first(), twoPass ? pages : -1);
        EXPECT_EQ(countAtProgress.last(), pages);
        // The last page's footer: "Página n de N" exact with two passes, "?" without.
        EXPECT_EQ(expected.last().last(),
                  QString("Página %1 de %2")
                      .arg(pages)
                      .arg(twoPass ? QString::number(pages) : QString("?")));
    }
}

TEST(ReportSteps, CancelledGenerationAndPdfLeaveNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath("rel.pdf");
    BalanceReport rep(600, 9, true);
    int handlerRuns = 0;
    rep.r.setCancelHandler([&] { ++handlerRuns; });

    // Cancelled while laying out page 3.
    rep.r.setProgressHandler([&](int ready, int) {
        if (ready == 3) rep.r.cancel();
    });
    rep.r.beginGeneration();
    EXPECT_THROW(rep.r.advanceGeneration(), ReportCancelled);
    EXPECT_EQ(handlerRuns, 1);
    EXPECT_FALSE(rep.r.isGenerated());
    EXPECT_FALSE(rep.r.isGenerating());
    EXPECT_EQ(rep.r.pagesReady(), 0);
    EXPECT_EQ(rep.r.pageStore().size(), 0);

    // A good file first; then writing it again is cancelled during the layout: the good file
    // stays and no temporary file is left.
    rep.r.setProgressHandler(nullptr);
    rep.r.writePdf(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    rep.r.setProgressHandler([&](int ready, int) {
        if (ready == 2) rep.r.cancel();
    });
    rep.r.beginGeneration();
    EXPECT_THROW(rep.r.writePdf(file), ReportCancelled);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), good);
    f.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"rel.pdf"}));

    // A new generation clears the request.
    rep.r.setProgressHandler(nullptr);
    rep.r.generate();
    EXPECT_TRUE(rep.r.isGenerated());
    EXPECT_GT(rep.r.pageCount(), 3);
}

// The preview over a report of some eight hundred pages.
struct LongPreview {
    BalanceReport rep{800 * 40, 25, false};
    forms::TF_Preview w;
    QStringList errors;
    LongPreview() {
        platform::setExceptionHandler([this](QObject*, const QString& m) { errors << m; });
        w.assignReport(&rep.r);
    }
    ~LongPreview() { platform::setExceptionHandler(nullptr); }
};

TEST(ReportSteps, PreviewShowsPageOneEarlyAndKeepsTheEventLoopTurning) {
    LongPreview f;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    int readyWhenPainted = -1;
    QStringList statuses;
    QObject::connect(f.w.visualizador, &ReportViewer::pagePainted, [&](int page) {
        if (page == 1 && readyWhenPainted < 0) readyWhenPainted = f.rep.r.pagesReady();
    });
    QObject::connect(f.w.visualizador, &ReportViewer::statusChanged,
                     [&] { statuses << f.w.L_Status->text(); });
    ticker.start(0);
    f.w.show();
    EXPECT_TRUE(f.w.B_Cancelar->isVisible());
    const int ticksAtStart = ticks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.w.visualizador->isGenerated(); }, 120000));
    const int pages = f.rep.r.pageCount();
    ASSERT_GT(pages, 200);
    EXPECT_GE(ticks - ticksAtStart, 3);  // the event loop turned during the generation
    EXPECT_GE(readyWhenPainted, 1);
    EXPECT_LT(readyWhenPainted, pages);  // page 1 on screen before the last page was laid out
    // Progress without the count while it is unknown; the count once done.
    EXPECT_FALSE(statuses
                     .filter(QRegularExpression("^Página 1 de \\? \\(gerando: \\d+ "
                                                "páginas prontas"))
                     .isEmpty())
        << statuses.join('\n').toStdString();
    EXPECT_EQ(f.w.L_Status->text(), QString("Página 1 de %1").arg(pages));
    EXPECT_FALSE(f.w.B_Cancelar->isVisible());
    // Pages asked for while generating were shown as they came; now every page is there.
    f.w.visualizador->lastPage();
    EXPECT_EQ(f.w.visualizador->absolutePageNo(), pages);
    EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
}

// Escape and closing the window stop the layout and drop its pages (Cancel keeps them: see
// the preview's own tests).
TEST(ReportSteps, EscapeOrClosingThePreviewStopsTheLayoutAndDropsThePages) {
    for (const char* how : {"close", "Escape"}) {
        SCOPED_TRACE(how);
        LongPreview f;
        int handlerRuns = 0;
        f.rep.r.setCancelHandler([&] { ++handlerRuns; });
        f.w.show();
        f.w.activateWindow();
        // Wait for some pages, then stop it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.rep.r.pagesReady() >= 3; }, 60000));
        ASSERT_FALSE(f.w.visualizador->isGenerated());
        if (QString(how) == "close")
            f.w.close();
        else
            QTest::keyClick(f.w.edtPagina, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(f.w.isVisible());
        EXPECT_EQ(handlerRuns, 1);
        EXPECT_FALSE(f.rep.r.isGenerating());
        EXPECT_FALSE(f.rep.r.isGenerated());
        EXPECT_EQ(f.rep.r.pageStore().size(), 0);
        // Nothing goes on in the background.
        const int runs = f.rep.footerRuns;
        QTest::qWait(100);
        EXPECT_EQ(f.rep.footerRuns, runs);
        EXPECT_TRUE(f.errors.isEmpty()) << f.errors.join('\n').toStdString();
    }
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ReportSteps, PdfTextIsSearchableWithAccentsAndInItsPlace) {
    QTemporaryDir dir;
    const QString file = dir.filePath("acentos.pdf");
    MemoryPipeline data({"NOME", "VALOR"});
    data.append({QString("Ação Pecuária São João — “Ltda”"), QString("1234.5")});
    data.append({QString("Łódź ☺"), QString("-7")});
    Report r("acentos");
    r.setPipeline(&data);
    r.setMargins(QMarginsF(10, 10, 10, 10));
    r.detail()->setHeight(6);
    r.detail()->addField("nome", mm(0, 0, 120, 5), "NOME", Font(9, false, true));
    r.detail()->addField("valor", mm(130, 0, 40, 5), "VALOR", Font(8, true), Qt::AlignRight,
                         kMoney);
    r.writePdf(file);
    const QString text = run("pdftotext", {"-layout", file, "-"});
    EXPECT_TRUE(text.contains(QString("Ação Pecuária São João — “Ltda”"))) << text.toStdString();
    EXPECT_TRUE(text.contains("1.234,50"));
    // Outside the Windows Latin alphabet: a question mark, never a wrong letter.
    EXPECT_TRUE(text.contains(QString("?ód? ?"))) << text.toStdString();
    // The amount ends at the right edge of its field: 10 + 130 + 40 mm from the left.
    const QString bbox = run("pdftotext", {"-bbox", file, "-"});
    const auto m = QRegularExpression("xMax=\"([0-9.]+)\"[^>]*>1\\.234,50<").match(bbox);
    ASSERT_TRUE(m.hasMatch()) << bbox.toStdString();
    EXPECT_NEAR(m.captured(1).toDouble() * 25.4 / 72, 180.0, 0.2);
    const QString fonts = run("pdffonts", {file});
    EXPECT_TRUE(fonts.contains("LiberationSans-BoldItalic") || fonts.contains("Liberation"))
        << fonts.toStdString();
    EXPECT_FALSE(fonts.contains(QRegularExpression("TrueType\\s+\\S+\\s+no")))
        << "a font not embedded:\n"
        << fonts.toStdString();
}

}  // namespace
