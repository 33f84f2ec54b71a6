// Writes a 500-page report (a detail band of 8 fields per line, ruled lines, page header and a
// page footer with "Página n de N") to PDF through the report engine, end to end (layout and
// writing), and the same content through a small direct libharu writer; prints both in pages
// per second and their ratio, best of a few rounds run in turn. Then the memory a long report
// holds: peak memory of the process after generating and writing a report of --pages pages.
//
//   build/bench/report_bench [--rounds N] [--pages N] [--keep DIR]

#include <hpdf.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "platform/CommandLine.h"
#include "report/Report.h"

using namespace fluxo::report;

namespace {

// Millimetres, shared by setupFor and both writers: changing one here moves the engine's bands and
// the direct writer's coordinates together, which keeps the two PDFs comparable.
constexpr double kHeader = 10, kFooter = 8, kLine = 4.5;
constexpr double kLeft = 8.0, kTop = 6.35;
const char* const kFields[] = {"DATA",       "SEMANA",   "RECEITA", "DESPESA",
                               "PECUARISTA", "COMISSAO", "FRETE",   "SALDO"};
constexpr double kWidths[] = {15.6, 7.7, 22.2, 22.2, 22.2, 22.2, 22.2, 22.2};
const QDate kDay0(2025, 1, 1);

// The value of field i on row n, as text ("1234.56" for amounts; "" for a zero amount).
QVariant cell(int n, int i) {
    // Dates repeat after 365 rows, so a report of any length stays within 2025: row 365 is 1
    // January again. The week is the ISO one, so 29 December (row 362) gives week 1.
    const QDate d = kDay0.addDays(n % 365);
    switch (i) {
        case 0:
            return d;
        case 1:
            return QString::number(d.weekNumber());
        case 2:
            // The cents are padded to two digits: row 5 gives "35.05", row 123 gives "861.23".
            return QString("%1.%2").arg(n * 7).arg(n % 100, 2, 10, QChar('0'));
        case 3:
            return QString("%1.50").arg(n * 3);
        case 4:
            return QString("%1.00").arg(n % 1000);
        case 5:
            return QString("-%1.25").arg(n % 77);
        case 6:
            // Zero on each row, so the direct writer's blank-cell branch runs once per line.
            return QString("0");
        default:
            return QString("%1.99").arg(n * 11);
    }
}

struct Setup {
    int pages;
    int perPage;
};

// Derives the lines per page from a throwaway report whose paper and margins must equal those set
// in runEngine. On A4, 297 - 12.7 of margins - 18 of bands leaves 266.3 mm; divided by 4.5 that is
// 59.18, cut to 59, since a line that fits only in part would go to the next page.
Setup setupFor(int pages) {
    Report r;
    r.setA4(false);
    r.setMargins(QMarginsF(kLeft, kTop, 6.35, 6.35));
    return {pages, int((r.printableSize().height() - kHeader - kFooter) / kLine)};
}

// The report engine: layout of both passes and writing.
double runEngine(const Setup& s, const QString& out, int* pagesOut = nullptr,
                 qint64* storeBytes = nullptr) {
    // Filled before the timer starts, so building the rows is not in the engine's time. Declared
    // before the report, which gets its address, so it is destroyed after it.
    MemoryPipeline data({kFields[0], kFields[1], kFields[2], kFields[3], kFields[4], kFields[5],
                         kFields[6], kFields[7]});
    for (int n = 0; n < s.pages * s.perPage; ++n) {
        QVariantList row;
        for (int i = 0; i < 8; ++i) row << cell(n, i);
        data.append(row);
    }
    Report r("bench");
    r.setA4(false);
    r.setMargins(QMarginsF(kLeft, kTop, 6.35, 6.35));
    r.setJobName("Fluxo de Caixa");
    r.setPipeline(&data);
    // The footer's "n de N" needs the total, which is known only once a first pass has laid out
    // the whole report.
    r.setTwoPass(true);
    r.pageHeader()->setHeight(kHeader);
    r.pageHeader()->addLabel("titulo", mm(0, 1, 195, 6), "Fluxo de Caixa", Font(14, true),
                             Qt::AlignRight);
    r.pageHeader()->addHLine("regua", 0, 8, 195, 0.5);
    r.detail()->setHeight(kLine);
    // Left edges accumulate as in runDirect, but relative to the margin: 0.8, 17.9, 27.1 and so
    // on.
    double left = 0.8;
    for (int i = 0; i < 8; ++i) {
        const bool money = i >= 2;
        r.detail()->addField(kFields[i], mm(left, 0.5, kWidths[i], 4), kFields[i], Font(8),
                             money ? Qt::AlignRight : Qt::AlignHCenter,
                             money ? "#,0.00;-#,0.00" : "", money);
        left += kWidths[i] + 1.5;
    }
    r.detail()->addHLine("linha", 0, kLine, 195, 0.25);
    r.pageFooter()->setHeight(kFooter);
    r.pageFooter()->addHLine("regua2", 0, 0, 195, 0.5);
    r.pageFooter()->addSystemVariable("emissao", mm(0, 2, 60, 4), SystemVariable::Type::DateTime,
                                      Font(8));
    r.pageFooter()->addSystemVariable("pagina", mm(140, 2, 55, 4),
                                      SystemVariable::Type::PageNoOfCount, Font(8), Qt::AlignRight);
    QElapsedTimer t;
    t.start();
    r.generate();
    r.writePdf(out);
    const double sec = t.nsecsElapsed() / 1e9;
    // The page count and the store's size are read after the clock, and while the report still
    // exists.
    if (pagesOut) *pagesOut = r.pageCount();
    if (storeBytes) *storeBytes = r.pageStore().bytes();
    return sec;
}

// A direct libharu writer of the same content: one embedded TrueType font (regular and
// bold), compressed, one text object per page, the rules of a page in one path.
double runDirect(const Setup& s, const QString& out) {
    // Started before the document is created, so loading the fonts counts as part of the direct
    // writer's time.
    QElapsedTimer t;
    t.start();
    HPDF_Doc pdf = HPDF_New(nullptr, nullptr);
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    const char* dir = "/usr/share/fonts/truetype/liberation2/";
    const QByteArray regular = QByteArray(dir) + "LiberationSans-Regular.ttf";
    const QByteArray bold = QByteArray(dir) + "LiberationSans-Bold.ttf";
    // CP1252 agrees with Latin-1 on the accented letters used here, so the bytes of toLatin1 below
    // print correctly: the á of "Página" is E1 in both.
    HPDF_Font f = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, regular, HPDF_TRUE), "CP1252");
    HPDF_Font fb = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, bold, HPDF_TRUE), "CP1252");
    // Points per millimetre, about 2.835: the 195 mm rule is about 553 points long.
    const double k = 72 / 25.4;
    const double ascent = HPDF_Font_GetAscent(f) / 1000.0;
    const QLocale loc(QLocale::Portuguese, QLocale::Brazil);
    const QString now = QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm");
    // Runs on across pages, so that page 2 starts at row 59 and the rows are those the engine
    // gets.
    int n = 0;
    for (int p = 1; p <= s.pages; ++p) {
        HPDF_Page pg = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(pg, 595);
        HPDF_Page_SetHeight(pg, 842);
        // PDF measures upwards from the bottom edge, the layout downwards from the top: 6.35 mm
        // becomes 842 - 18 = 824 points.
        auto Y = [](double mm) { return 842 - mm * 72 / 25.4; };
        // Hides the file name parameter of the same name until the end of the page loop. The width
        // is measured in the page's current font, so HPDF_Page_SetFontAndSize must come first with
        // the same font and size as passed here.
        auto out = [&](HPDF_Font font, double size, const QString& text, double left, double width,
                       double top, Qt::Alignment a) {
            const QByteArray bytes = text.toLatin1();
            const double w = HPDF_Page_TextWidth(pg, bytes.constData());
            double x = left * k;
            if (a & Qt::AlignRight)
                x = (left + width) * k - w;
            else if (a & Qt::AlignHCenter)
                x = (left + width / 2) * k - w / 2;
            (void)font;
            // Text is placed by its baseline, so the font's ascent is taken off to make `top` the
            // upper edge, as for a field of the report.
            HPDF_Page_TextOut(pg, HPDF_REAL(x), HPDF_REAL(Y(top) - ascent * size),
                              bytes.constData());
        };
        HPDF_Page_BeginText(pg);
        HPDF_Page_SetFontAndSize(pg, fb, 14);
        out(fb, 14, "Fluxo de Caixa", kLeft, 195, kTop + 1, Qt::AlignRight);
        // Stays in force for the detail lines and the footer.
        HPDF_Page_SetFontAndSize(pg, f, 8);
        double top = kTop + kHeader;
        for (int l = 0; l < s.perPage; ++l, ++n) {
            double left = kLeft + 0.8;
            for (int i = 0; i < 8; ++i) {
                const QVariant v = cell(n, i);
                QString text;
                if (i == 0)
                    text = v.toDate().toString("dd/MM/yyyy");
                else if (i == 1)
                    text = v.toString();
                else if (const double d = v.toString().toDouble(); d != 0)
                    text = loc.toString(d, 'f', 2);
                if (!text.isEmpty())
                    out(f, 8, text, left, kWidths[i], top + 0.5,
                        i >= 2 ? Qt::AlignRight : Qt::AlignHCenter);
                left += kWidths[i] + 1.5;
            }
            top += kLine;
        }
        // 282.65 mm from the top; 59 lines end at 16.35 + 265.5 = 281.85, just above it.
        const double footer = 297 - 6.35 - kFooter;
        out(f, 8, now, kLeft, 60, footer + 2, Qt::AlignLeft);
        out(f, 8, QString("Página %1 de %2").arg(p).arg(s.pages), kLeft + 140, 55, footer + 2,
            Qt::AlignRight);
        HPDF_Page_EndText(pg);
        // Lines cannot be drawn inside a text object, hence after EndText. One stroke has one
        // width, so the thin rules are stroked before the width changes for the two thick ones.
        HPDF_Page_SetLineWidth(pg, 0.25);
        for (int l = 1; l <= s.perPage; ++l) {
            const double y = Y(kTop + kHeader + l * kLine);
            HPDF_Page_MoveTo(pg, HPDF_REAL(kLeft * k), HPDF_REAL(y));
            HPDF_Page_LineTo(pg, HPDF_REAL((kLeft + 195) * k), HPDF_REAL(y));
        }
        HPDF_Page_Stroke(pg);
        HPDF_Page_SetLineWidth(pg, 0.5);
        for (double at : {kTop + 8, footer}) {
            HPDF_Page_MoveTo(pg, HPDF_REAL(kLeft * k), HPDF_REAL(Y(at)));
            HPDF_Page_LineTo(pg, HPDF_REAL((kLeft + 195) * k), HPDF_REAL(Y(at)));
        }
        HPDF_Page_Stroke(pg);
    }
    HPDF_SaveToFile(pdf, QFile::encodeName(out).constData());
    HPDF_Free(pdf);
    return t.nsecsElapsed() / 1e9;
}

// Linux gives ru_maxrss in kilobytes. It is a high-water mark for the whole process and does not
// fall when memory is freed.
double peakMb() {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform plugin when constructed; a value already
    // set wins, and without one no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    int rounds = 3, longPages = 3000;
    QString keep;
    fluxo::platform::CommandLine linha(
        QStringLiteral("uso: report_bench [--rounds N] [--pages N] [--keep PASTA]"));
    linha.option(QStringLiteral("rounds"), QStringLiteral("N"),
                 QStringLiteral("rodadas do motor e do gravador direto (padrão 3)"));
    linha.option(QStringLiteral("pages"), QStringLiteral("N"),
                 QStringLiteral("páginas do relatório longo (padrão 3000)"));
    linha.option(QStringLiteral("keep"), QStringLiteral("PASTA"),
                 QStringLiteral("guarda os PDFs nesta pasta"));
    const QString recusa = linha.read(app.arguments().mid(1));
    if (const int fim = linha.finish(recusa, QStringLiteral("report_bench")); fim >= 0) return fim;
    if (linha.has(QStringLiteral("rounds")))
        rounds = std::max(1, linha.value(QStringLiteral("rounds")).toInt());
    if (linha.has(QStringLiteral("pages")))
        longPages = linha.value(QStringLiteral("pages")).toInt();
    keep = linha.value(QStringLiteral("keep"));
    QTemporaryDir tmp;
    // Without --keep the PDFs go to the temporary folder, which is deleted with `tmp` at the end
    // of main, after their sizes have been read.
    const QDir dir(keep.isEmpty() ? tmp.path() : keep);
    const Setup s = setupFor(500);
    std::printf(
        "content: %d pages, %d lines a page, 8 fields a line, ruled lines, header and "
        "footer \"Página n de N\"\n",
        s.pages, s.perPage);
    double bestEngine = 1e9, bestDirect = 1e9;
    int pages = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Both writers run in each round, so a slow spell of the machine tends to touch both; the
        // best time of each is kept.
        const double e = runEngine(s, dir.filePath("engine.pdf"), &pages);
        const double d = runDirect(s, dir.filePath("direct.pdf"));
        std::printf(
            "round %d: engine %.2f s (%.0f pages/s), direct libharu %.2f s (%.0f pages/s)\n", round,
            e, pages / e, d, s.pages / d);
        bestEngine = std::min(bestEngine, e);
        bestDirect = std::min(bestDirect, d);
    }
    std::printf("engine, layout (two passes) and PDF: %.0f pages/s (%.1f MB)\n", pages / bestEngine,
                QFileInfo(dir.filePath("engine.pdf")).size() / 1048576.0);
    std::printf("direct libharu writer:               %.0f pages/s (%.1f MB)\n",
                s.pages / bestDirect, QFileInfo(dir.filePath("direct.pdf")).size() / 1048576.0);
    // Above 1 the engine is faster. At 500 pages each, best times of 2 s and 1 s give 250 / 500 =
    // 0.50.
    std::printf("ratio engine / direct: %.2f\n", (pages / bestEngine) / (s.pages / bestDirect));
    // A --pages of 0, or text that toInt turns into 0, skips the long report.
    if (longPages > 0) {
        // Read before the long run because the mark includes the earlier rounds; only growth
        // beyond it can be put down to the long report.
        const double before = peakMb();
        const Setup big = setupFor(longPages);
        int n = 0;
        qint64 bytes = 0;
        const double sec = runEngine(big, dir.filePath("long.pdf"), &n, &bytes);
        std::printf(
            "long report: %d pages in %.2f s (%.0f pages/s), its pages take %.0f MB, "
            "peak memory %.0f MB (%.0f MB before it, with its rows in memory)\n",
            n, sec, n / sec, bytes / 1048576.0, peakMb(), before);
    }
    // Fails when the engine's page count is not the one asked for, as when its layout no longer
    // fits the lines per page setupFor worked out; the two rates would then cover different pages.
    return pages == s.pages ? 0 : 1;
}
