/*
 * Drives the print form, the report preview, the spreadsheet and PDF exports and the program
 * opener through real widgets, simulated clicks and keys, and files in temporary folders. Message
 * boxes are answered by a scripted list that also records their texts, and written files are read
 * back with outside tools (Python, pdftotext, pdfinfo), so the checks rest on the output and not
 * on the program's own reading of it. The error handler, the language, the opener's program list
 * and the print dialog handler are process-wide state, so a test that changes one sets it back
 * before it ends. Tests that query data need a database, and the preview tests need a window that
 * can become active, because their keys go to the focused widget.
 */
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "access/Database.h"
#include "access/Query.h"
#include "forms/NumEdit.h"
#include "forms/Preview.h"
#include "forms/Print_Form5.h"
#include "forms/RelatorioExportar.h"
#include "platform/AppException.h"
#include "platform/LanguageDispatcher.h"
#include "platform/SpreadsheetOpener.h"
#include "report/Report.h"
#include "support/FullDisk.h"
#include "support/RelatorioLinhas.h"
#include "support/RespostasMensagens.h"
#include "support/TestDb.h"

using namespace fluxo;
using namespace fluxo::forms;
using namespace fluxo::report;

namespace {

// Errors that reach the application's handler.
struct ErrorSink {
    QStringList messages;
    // The handler keeps a pointer to this object, so a sink must stay where it was built for as
    // long as it is installed.
    ErrorSink() {
        platform::setExceptionHandler([this](QObject*, const QString& m) { messages << m; });
    }
    // Clears the handler and does not bring back an earlier one: with two sinks alive at once, the
    // end of either leaves none installed.
    ~ErrorSink() { platform::setExceptionHandler(nullptr); }
};

TEST(PrintForm, RunGuardDropsClicksDuringARunningHandlerAndRecoversFromErrors) {
    ErrorSink errors;
    TF_Print_Form5 f;
    f.show();
    int previews = 0, prints = 0;
    bool throwOnce = false;
    // Runs inside the click of B_Visualiza, so the flag read here is the guard's state while a
    // handler is active.
    f.EventoVisualizaFilho = [&](QObject* sender) {
        EXPECT_EQ(sender, f.B_Visualiza);
        EXPECT_TRUE(f.BotaoClicado);
        ++previews;
        if (throwOnce) {
            throwOnce = false;
            throw std::runtime_error("falha no relatório");
        }
        // Clicks on either button reach the window while this handler runs.
        QTimer::singleShot(0, f.B_Imprime, &QToolButton::click);
        QTimer::singleShot(0, f.B_Visualiza, &QToolButton::click);
        // The two zero timers fire only when events are processed. Waiting here delivers both
        // clicks while this handler is still on the stack; without the wait they would arrive
        // after it returned and would run normally.
        QTest::qWait(50);
    };
    f.EventoImprimeFilho = [&](QObject*) { ++prints; };

    f.B_Visualiza->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(prints, 0);
    EXPECT_FALSE(f.BotaoClicado);
    EXPECT_TRUE(errors.messages.isEmpty());  // dropped silently

    f.B_Imprime->click();  // after the handler returned: runs normally
    EXPECT_EQ(prints, 1);

    throwOnce = true;
    f.B_Visualiza->click();
    // The exception leaves the handler, and its text arrives at the sink exactly once. The flag
    // must be cleared on this path too, or the next click on B_Imprime would be dropped and prints
    // would stay at 1.
    EXPECT_EQ(errors.messages, QStringList({"falha no relatório"}));
    EXPECT_FALSE(f.BotaoClicado);
    f.B_Imprime->click();
    EXPECT_EQ(prints, 2);

    // The guard takes the focus off the current field first.
    auto* edit = new TNumEdit(f.clientArea());
    edit->show();
    edit->setFocus();
    QApplication::processEvents();
    int exits = 0;
    QObject::connect(edit, &TNumEdit::exited, [&] { ++exits; });
    // Checking the count inside the handler proves the order: the field's exit has already run
    // when the handler starts. The check after the click then shows that it ran once and not again
    // afterwards.
    f.EventoImprimeFilho = [&](QObject*) { EXPECT_EQ(exits, 1); };
    f.B_Imprime->click();
    EXPECT_EQ(exits, 1);

    EXPECT_FALSE(f.B_Exportar->isVisible());
    EXPECT_FALSE(f.B_Envia->isVisible());
}

TEST(PrintForm, CaptionsFollowTheLanguage) {
    auto& lang = platform::LanguageDispatcher::instance();
    TF_Print_Form5 f;
    const struct {
        int language;
        QString title, visualiza, sairHint;
    } cases[] = {{2, "Reporte", "&Ver", "Cierre la ventana"},
                 {3, "Report", "&View", "Close the window"},
                 {1, "Relatorio", "&Visualiza", "Fechar a janela"}};
    // The form was built before the loop, so its captions have to change on a live window, not
    // just at construction.
    for (const auto& c : cases) {
        lang.setLanguage(c.language);
        EXPECT_EQ(f.windowTitle(), c.title);
        EXPECT_EQ(f.B_Visualiza->text(), c.visualiza);
        EXPECT_EQ(f.B_Sair->toolTip(), c.sairHint);
    }
    lang.setLanguage(3);
    EXPECT_EQ(TF_Print_Form5::textoDialogo("Ignore"), "&Ignore");
    lang.setLanguage(2);
    EXPECT_EQ(TF_Print_Form5::textoDialogo("Ignore"), "&Pasar por alto");
    // The dispatcher is a single shared instance, and later tests compare with Portuguese texts,
    // so the language goes back to 1.
    lang.setLanguage(1);
}

// The preview window over a five-page report, shown without the modal loop.
struct PreviewFixture {
    // Declared before the window because members are destroyed in reverse order: the window, which
    // was handed a pointer to the report, goes first. The 135 lines fill exactly five pages.
    fluxo::test::RelatorioLinhas report{5 * 27};  // 27 lines of 10 mm a page
    TF_Preview w;
    PreviewFixture() {
        w.assignReport(&report.r);
        w.show();
        w.activateWindow();
        // Without an active window QApplication::focusWidget() is null, and key() would have
        // nothing to send to.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    report::ReportViewer* viewer() { return w.visualizador; }
    QScrollBar* vbar() { return w.visualizador->verticalScrollBar(); }
    // Sends the key to whichever widget has the focus at that moment, so a test also checks that
    // the shortcut works from there. Events queued by the key are processed before the caller
    // looks at the result.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), m);
        QApplication::processEvents();
    }
};

TEST(Preview, ShownAgainByTheWindowSystemKeepsThePages) {
    PreviewFixture f;
    // The field already shows a page number; with its text selected, the typed digit replaces it
    // instead of being added to it.
    f.w.edtPagina->selectAll();
    QTest::keyClicks(f.w.edtPagina, "3");
    f.key(Qt::Key_Return);
    ASSERT_EQ(f.viewer()->absolutePageNo(), 3);
    // restored after a minimise: no new generation, the page stays
    QShowEvent restaurada;
    // Qt marks events from the window system as spontaneous, and one built by hand is not. This
    // QtTest helper sets the mark, which is what tells a restore apart from a show() call.
    QSpontaneKeyEvent::setSpontaneous(&restaurada);
    // event() is public in QObject but protected in QWidget, hence the cast; the virtual call
    // still reaches the window's own handling.
    static_cast<QObject&>(f.w).event(&restaurada);
    QApplication::processEvents();
    EXPECT_TRUE(f.w.Executed);
    EXPECT_EQ(f.viewer()->absolutePageNo(), 3);
    // shown anew: generated again from page 1
    f.w.hide();
    f.w.show();
    f.w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f.w));
    QApplication::processEvents();
    EXPECT_TRUE(f.w.Executed);
    EXPECT_EQ(f.viewer()->absolutePageNo(), 1);
}

TEST(Preview, OpensGeneratedOnPageOneAndNavigatesByKeys) {
    PreviewFixture f;
    ASSERT_EQ(f.report.r.pageCount(), 5);
    EXPECT_TRUE(f.w.Executed);
    EXPECT_EQ(QApplication::focusWidget(), f.w.edtPagina);
    EXPECT_EQ(f.viewer()->absolutePageNo(), 1);
    EXPECT_EQ(f.w.edtPagina->Value(), Decimal::fromInteger(1));
    EXPECT_EQ(f.w.L_Status->text(), "Página 1 de 5");
    EXPECT_EQ(f.w.cmbZoom->currentText(), "Largura da Página");

    // Typing a page number and Enter.
    f.w.edtPagina->selectAll();
    QTest::keyClicks(f.w.edtPagina, "3");
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.viewer()->absolutePageNo(), 3);
    EXPECT_EQ(f.w.L_Status->text(), "Página 3 de 5");

    f.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(f.viewer()->absolutePageNo(), 5);
    EXPECT_EQ(f.w.edtPagina->Value(), Decimal::fromInteger(5));
    f.key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(f.viewer()->absolutePageNo(), 1);

    // At page width the page is taller than the window: Page Down scrolls in steps of ten
    // increments, then moves to the top of the next page.
    QScrollBar* v = f.vbar();
    // The scrolling steps below mean nothing if the page fits the window, so the test stops here
    // in that case.
    ASSERT_GT(v->maximum(), 0);
    f.key(Qt::Key_PageDown);
    // The step is cut off at the end of the range: with a single step of 20 the bar moves to 200,
    // or to its maximum if that is less.
    EXPECT_EQ(v->value(), std::min(v->maximum(), 10 * v->singleStep()));
    // Bounds the loop at 1000 key presses, so a bar that stops moving gives a failed check instead
    // of a hang.
    int guard = 0;
    while (v->value() < v->maximum() && guard++ < 1000) f.key(Qt::Key_PageDown);
    // Arriving at the bottom does not turn the page yet; that takes one more Page Down.
    EXPECT_EQ(f.viewer()->absolutePageNo(), 1);
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(f.viewer()->absolutePageNo(), 2);
    EXPECT_EQ(v->value(), 0);
    // Page Up at the top goes to the bottom of the previous page.
    f.key(Qt::Key_PageUp);
    EXPECT_EQ(f.viewer()->absolutePageNo(), 1);
    EXPECT_EQ(v->value(), v->maximum());
    // Home and End alone scroll within the page.
    f.key(Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
    f.key(Qt::Key_Down);
    EXPECT_EQ(v->value(), v->singleStep());
    f.key(Qt::Key_End);
    EXPECT_EQ(v->value(), v->maximum());
    EXPECT_EQ(f.viewer()->absolutePageNo(), 1);

    // Ctrl+Z goes to the zoom list; a choice there comes back to the page field.
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), f.w.cmbZoom);
    f.w.cmbZoom->setCurrentIndex(1);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex, so the test
    // emits it by hand.
    emit f.w.cmbZoom->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(f.viewer()->zoomSetting(), ReportViewer::ZoomSetting::WholePage);
    EXPECT_EQ(QApplication::focusWidget(), f.w.edtPagina);
    EXPECT_EQ(f.vbar()->maximum(), 0);  // the whole page fits
    f.w.cmbZoom->setCurrentText("50%");
    emit f.w.cmbZoom->activated(f.w.cmbZoom->currentIndex());
    EXPECT_EQ(f.viewer()->zoomPercentage(), 50);

    // Generation happens once per showing.
    f.w.cmbZoom->setFocus();
    f.w.edtPagina->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.viewer()->absolutePageNo(), 1);

    // Escape closes the window from any control.
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(f.w.isVisible());
}

// Reads the cells of an xlsx sheet: "A1|t|text" lines (t: s shared text, n number,
// str inline text), with number formats resolved to "date" for date cells.
QStringList xlsxCells(const QString& file, int sheet = 1) {
    // Shared texts are looked up by index. For a number, the cell's style index leads to a format
    // id and from there to the format code; a code containing "yy" turns the type into "date".
    // Only formats defined in the workbook are known here, so a built-in format id leaves the cell
    // as "n". The sheet names come out first, on a line of their own.
    const char* script = R"(
import sys, zipfile, re, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
styles = ET.fromstring(z.read('xl/styles.xml'))
fmts = {int(n.get('numFmtId')): n.get('formatCode') for n in styles.iter('{%s}numFmt' % ns['m'])}
xfs = [int(x.get('numFmtId', 0)) for x in styles.find('m:cellXfs', ns).findall('m:xf', ns)]
wb = ET.fromstring(z.read('xl/workbook.xml'))
print('sheets=' + ','.join(s.get('name') for s in wb.iter('{%s}sheet' % ns['m'])))
sheet = ET.fromstring(z.read('xl/worksheets/sheet%s.xml' % sys.argv[2]))
for c in sheet.iter('{%s}c' % ns['m']):
    t = c.get('t', 'n'); v = c.find('m:v', ns); v = v.text if v is not None else ''
    if t == 's': v = shared[int(v)]
    fmt = fmts.get(xfs[int(c.get('s', 0))], '')
    if t == 'n' and 'yy' in fmt: t = 'date'
    print('%s|%s|%s' % (c.get('r'), t, v))
)";
    QProcess p;
    p.start("/usr/bin/python3", {"-c", script, file, QString::number(sheet)});
    // A script that fails writes its error to the stream not read here, so the caller sees missing
    // lines rather than a message.
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Ctrl+F: the search field; Enter shows the page of the next hit, round to the start.
TEST(Preview, CtrlFFindsATextAcrossThePages) {
    PreviewFixture f;
    f.key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), f.w.edtLocalizar);
    auto procura = [&](const QString& texto) {
        f.w.edtLocalizar->clear();
        QTest::keyClicks(f.w.edtLocalizar, texto);
        f.key(Qt::Key_Return);
        return f.viewer()->absolutePageNo();
    };
    // 27 lines a page; values "n,50"
    EXPECT_EQ(procura("100,50"), 4);
    EXPECT_EQ(f.w.L_Status->text(), "\"100,50\" encontrado na página 4 (ocorrência 1 de 1)");
    EXPECT_EQ(procura("50,50"), 2);
    EXPECT_EQ(procura("50,50"), 2);  // the only hit: found there again
    // "9,50" from the page shown: 89 and 99 on page 4, then 109, 119 and 129, then round
    f.viewer()->gotoPage(4);
    EXPECT_EQ(procura("9,50"), 4);
    for (int pagina : {4, 5, 5, 5, 1}) {
        f.key(Qt::Key_Return);
        EXPECT_EQ(f.viewer()->absolutePageNo(), pagina);
    }
    // any text of the page, letter case aside
    EXPECT_EQ(procura("RELATÓRIO DE"), 1);
    // nowhere: the page stays, the status line says so
    f.viewer()->gotoPage(3);
    EXPECT_EQ(procura("cliente"), 3);
    EXPECT_EQ(f.w.L_Status->text(), "\"cliente\" não encontrado no relatório");
}

TEST(Export, SpreadsheetCellsTypesAndGrowingEmptySheets) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    access::Database db(QStringLiteral("Data_Base"));
    db.bindHandle(tdb.db());
    access::Query q;
    q.setSqlText(
        "select CAST(1234 AS integer) as codigo, CAST(2.5 AS double precision) as taxa, "
        "CAST(1234.56 AS numeric(12,2)) as valor, DATE '2024-03-05' as data, "
        "CAST('Razão' AS text) as nome, CAST(NULL AS integer) as vazio, "
        "CAST(NULL AS date) as sem_data, CAST(NULL AS text) as sem_nome");
    QTemporaryDir dir;
    const QString file = dir.filePath("planilha.xlsx");
    TF_Print_Form5 f;
    platform::SpreadsheetOpener::setPrograms({});  // nothing opens: the warning follows
    {
        // The answers are used in the order of the messages: Yes to the question about viewing,
        // then Ok to the warning that follows because the program list is empty.
        fluxo::test::RespostasMensagens answers({QMessageBox::Yes, QMessageBox::Ok});
        f.exportar_excel2(&q, file);
        EXPECT_EQ(answers.textos,
                  QStringList({"Exportação concluída! \nDeseja visualizar a planilha?",
                               "Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                               "Verifique se algum destes softwares estão instalado!"}));
    }
    const QStringList cells = xlsxCells(file);
    // Dates are stored as day numbers: 2024-01-01 is 45292, and 5 March comes 31 + 29 + 4 = 64
    // days later, 45356. The null integer and the null date are written as 0, while the null text
    // produces no H2 line at all.
    const QStringList expected = {"sheets=Relatório,Sheet2",
                                  "A1|s|codigo",
                                  "B1|s|taxa",
                                  "C1|s|valor",
                                  "D1|s|data",
                                  "E1|s|nome",
                                  "F1|s|vazio",
                                  "G1|s|sem_data",
                                  "H1|s|sem_nome",
                                  "A2|n|1234",
                                  "B2|n|2.5",
                                  "C2|n|1234.56",  // an amount: a number that sums
                                  "D2|date|45356",
                                  "E2|s|Razão",
                                  "F2|n|0",
                                  "G2|date|0"};  // the empty text of H2 leaves the cell empty
    EXPECT_EQ(cells, expected);

    // A second export from the same window overwrites the file with one more empty sheet.
    {
        // One answer is enough: after No, nothing is opened and no warning comes.
        fluxo::test::RespostasMensagens answers({QMessageBox::No});
        f.exportar_excel2(&q, file);
    }
    EXPECT_EQ(xlsxCells(file).first(), "sheets=Relatório,Sheet2,Sheet3");

    // A folder that does not exist: the message, nothing written, no error goes further.
    ErrorSink errors;
    {
        fluxo::test::RespostasMensagens answers({QMessageBox::Ok});
        f.exportar_excel2(&q, dir.filePath("nao/existe.xlsx"));
        // Compares just the fixed start of the message, which is 23 characters long. value(0)
        // gives an empty string if no message was shown, so that case fails the check too.
        EXPECT_EQ(answers.textos.value(0).left(23), "Erro ao Gerar Arquivo! ");
    }
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_FALSE(QDir(dir.filePath("nao")).exists());
    // Hidden files are listed as well, so a leftover temporary file with a dot name would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"planilha.xlsx"}));
    platform::SpreadsheetOpener::resetPrograms();
}

TEST(Export, ATargetThatCannotBeWrittenKeepsTheOldFile) {
    FLUXO_REQUIRE_DB();
    test::TestDb tdb;
    access::Database db(QStringLiteral("Data_Base"));
    db.bindHandle(tdb.db());
    access::Query q;
    // Each row carries a different md5, 16 bytes that cannot be compressed away. 2000 rows
    // therefore need about 32,000 bytes even in a compressed workbook, well over the 16 KiB limit
    // used below.
    q.setSqlText(
        "select g as codigo, repeat(md5(g::::text), 6) as nome from generate_series(1, 2000) g");
    fluxo::test::RelatorioLinhas rep(200);
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkdir(dir.filePath("pasta")));
    test::FullDisk disco;
    // Where no small disk could be mounted, the file goes to the ordinary folder and a file size
    // limit stands in for the lack of space.
    const QString cheio = disco.mounted() ? disco.filePath("cheio") : dir.filePath("cheio");
    QFile antigo(cheio);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    // The old content is written before the disk is filled or the limit is set, while there is
    // still room for it.
    antigo.write("antigo");
    antigo.close();
    std::unique_ptr<test::FileSizeLimit> limite;
    if (disco.mounted())
        disco.fill();
    else
        limite = std::make_unique<test::FileSizeLimit>(16 * 1024);
    TF_Print_Form5 f;
    // Two ways to fail: a target that is a folder, and an existing file for which there is no
    // space.
    for (const QString& alvo : {dir.filePath("pasta"), cheio}) {
        SCOPED_TRACE(alvo.toStdString());
        {  // the workbook of the export dialog: its message, nothing further
            ErrorSink errors;
            fluxo::test::RespostasMensagens answers({QMessageBox::Ok});
            f.exportar_excel2(&q, alvo);
            EXPECT_EQ(answers.textos.value(0).left(23), "Erro ao Gerar Arquivo! ");
            EXPECT_TRUE(errors.messages.isEmpty());
        }
        // the plain workbook and the PDF (overwrite: yes): the error names the file
        for (int saida = 0; saida < 2; ++saida) {
            fluxo::test::RespostasMensagens answers({QMessageBox::Yes});
            try {
                if (saida == 0)
                    f.exportar_excel(&q, alvo, 0);
                else
                    f.exportar_pdf(&rep.r, alvo);
                // Records a failure without throwing, so the catch below does not swallow it and
                // the remaining targets are still tried.
                ADD_FAILURE() << "written";
            } catch (const std::exception& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(alvo)) << e.what();
            }
        }
    }
    // Lifts the limit, where one was set, before the results are checked.
    limite.reset();
    EXPECT_TRUE(QFileInfo(dir.filePath("pasta")).isDir());
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), "antigo");
    // Looks in the place where the space ran out for names ending in "tmp", so a partly written
    // temporary file left behind fails the test.
    EXPECT_EQ(QDir(disco.mounted() ? disco.path() : dir.path())
                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                  .filter(QRegularExpression("tmp$")),
              QStringList());
}

TEST(Export, OpenerTriesTheDesktopThenTheOfficeSuite) {
    QTemporaryDir dir;
    const QString marker = dir.filePath("aberto");
    auto script = [&](const QString& name, const QString& body) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        // Closed before it is run: Linux refuses to execute a file that is still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    };
    const QString fails = script("desktop", "exit 3");
    // The program's own argument "--calc" comes first, so the file name is $2. printf '%s' stores
    // it without interpreting it or adding a newline.
    const QString office = script("office", "printf '%s' \"$2\" > '" + marker + "'");
    platform::SpreadsheetOpener::setPrograms({{fails, {}, true}, {office, {"--calc"}, true}});
    // Quotes, a semicolon, spaces and an accent would be split or altered if the name went through
    // a shell command line. The workbook itself is not created; just its name matters here.
    const QString odd = dir.filePath("nome com 'aspas' e ; espaço.xlsx");
    EXPECT_TRUE(platform::SpreadsheetOpener::open(odd));
    // The marker is read straight away, so the test counts on the program having finished when
    // open returns.
    QFile m(marker);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(m.readAll()), odd);  // one argument, untouched
    // With the failing program alone in the list there is nothing left to try, and open reports
    // false.
    platform::SpreadsheetOpener::setPrograms({{fails, {}, true}});
    EXPECT_FALSE(platform::SpreadsheetOpener::open(odd));
    platform::SpreadsheetOpener::resetPrograms();
}

QString pdfText(const QString& file) {
    QProcess p;
    p.start("pdftotext", {"-layout", file, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Gives -1 when pdfinfo prints no page count, for example for a missing file, so the result cannot
// pass for a real number of pages.
int pdfPages(const QString& file) {
    QProcess p;
    p.start("pdfinfo", {file});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST(Export, DialogWritesPdfAndAsksBeforeOverwriting) {
    fluxo::test::RelatorioLinhas rep(60);
    QTemporaryDir dir;
    TF_RelatorioExportar d;
    d.ppRelatorio = &rep.r;
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.cxComboFormaExportar->currentText(), "Excel");
    EXPECT_EQ(d.B_Localiza->text(), "&Salvar");

    {  // No path: the message, and the focus goes to the path field.
        fluxo::test::RespostasMensagens answers({QMessageBox::Ok});
        d.performClick(d.B_Localiza);
        EXPECT_EQ(answers.textos, QStringList({"Não foi informado o caminho para salvar o "
                                               "arquivo. Por favor, verifique!"}));
        EXPECT_EQ(d.focusWidget(), d.caminho);
    }
    d.cxComboFormaExportar->setCurrentIndex(1);
    d.caminho->setText(dir.filePath("rel.pdf"));
    {
        fluxo::test::RespostasMensagens answers({QMessageBox::Ok});
        d.performClick(d.B_Localiza);
        EXPECT_EQ(answers.textos, QStringList({"Relatório exportado com sucesso"}));
    }
    const QString written = dir.filePath("rel.pdf.pdf");  // ".pdf" is always appended
    ASSERT_TRUE(QFile::exists(written));
    EXPECT_EQ(pdfPages(written), rep.r.pageCount());
    // The text of the last of the 60 lines shows that the report was written to its end, not just
    // its first page.
    EXPECT_TRUE(pdfText(written).contains("60,50"));
    EXPECT_EQ(rep.r.deviceType(), "PDFFile");

    // No to the overwrite question: the file stays as it was and nothing more is shown.
    QFile::resize(written, 10);
    {
        // The file was cut to 10 bytes, so any rewrite would change its size. The single recorded
        // text is the question itself: no success message follows a No.
        fluxo::test::RespostasMensagens answers({QMessageBox::No});
        d.performClick(d.B_Localiza);
        EXPECT_EQ(answers.textos.size(), 1);
    }
    EXPECT_EQ(QFileInfo(written).size(), 10);
}

TEST(Export, PrintDialogPrintsAPageRangeToAPdfFile) {
    fluxo::test::RelatorioLinhas rep(5 * 27);
    QTemporaryDir dir;
    const QString file = dir.filePath("impresso.pdf");
    // The dialog's answer: print to a PDF file, pages 2 to 3.
    Report::setPrintDialogHandler([&](Report& r, QPrinter& printer) {
        // The dialog is built on the printer but never executed; the settings below are made
        // directly on the printer, as an accepted dialog would leave them.
        QPrintDialog dialog(&printer);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
        dialog.setMinMax(1, r.pageCount());
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 3);
        return true;
    });
    rep.r.setDeviceType("Printer");
    rep.r.print();
    // The handler is static and refers to this test's local file name, so it must not outlive the
    // test.
    Report::setPrintDialogHandler(nullptr);
    EXPECT_EQ(pdfPages(file), 2);
    const QString text = pdfText(file);
    EXPECT_TRUE(text.contains("28")) << text.toStdString();
    EXPECT_FALSE(text.contains("27,50"));
}

}  // namespace
