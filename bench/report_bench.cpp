// Generates a 500-page report (a detail band of 8 fields per line) to PDF and prints pages
// per second and peak memory.
//
//   build/bench/report_bench [output.pdf]

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/report/Report.h"

using namespace fluxo::platform::report;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("bench.pdf");

    const int kPages = 500;
    const double header = 10, footer = 8, line = 4.5;
    Report r("bench");
    r.setA4(false);
    r.setMargins(6.35, 6.35, 8.0, 6.35);
    const int perPage = int((r.printableSize().height() - header - footer) / line);
    const int rows = kPages * perPage;

    MemoryPipeline data(
        {"DATA", "SEMANA", "RECEITA", "DESPESA", "PECUARISTA", "COMISSAO", "FRETE", "SALDO"});
    const QDate d0(2025, 1, 1);
    for (int i = 0; i < rows; ++i) {
        const QDate d = d0.addDays(i % 365);
        data.append({d, QString::number(d.weekNumber()),
                     QString("%1.%2").arg(i * 7).arg(i % 100, 2, 10, QChar('0')),
                     QString("%1.50").arg(i * 3), QString("%1.00").arg(i % 1000),
                     QString("-%1.25").arg(i % 77), QString("0"), QString("%1.99").arg(i * 11)});
    }
    r.setPipeline(&data);
    r.setTwoPass(true);
    r.pageHeader()->setHeight(header);
    r.pageHeader()->addLabel("titulo", mm(0, 1, 195, 6), "Fluxo de Caixa", Font(14, true),
                             Qt::AlignRight);
    r.pageHeader()->addHLine("regua", 0, 8, 195, 0.5);
    r.detail()->setHeight(line);
    const char* fields[] = {"DATA",       "SEMANA",   "RECEITA", "DESPESA",
                            "PECUARISTA", "COMISSAO", "FRETE",   "SALDO"};
    double left = 0.8;
    for (int i = 0; i < 8; ++i) {
        const bool money = i >= 2;
        const double width = i == 0 ? 15.6 : i == 1 ? 7.7 : 22.2;
        r.detail()->addField(fields[i], mm(left, 0.5, width, 4), fields[i], Font(8),
                             money ? Qt::AlignRight : Qt::AlignHCenter,
                             money ? "#,0.00;-#,0.00" : "", money);
        left += width + 1.5;
    }
    r.detail()->addHLine("linha", 0, line, 195, 0.25);
    r.pageFooter()->setHeight(footer);
    r.pageFooter()->addHLine("regua2", 0, 0, 195, 0.5);
    r.pageFooter()->addSystemVariable("emissao", mm(0, 2, 60, 4), SystemVariable::Type::DateTime,
                                      Font(8));
    r.pageFooter()->addSystemVariable("pagina", mm(140, 2, 55, 4),
                                      SystemVariable::Type::PageNoOfCount, Font(8), Qt::AlignRight);

    QElapsedTimer t;
    t.start();
    r.generate();
    const double genSec = t.nsecsElapsed() / 1e9;
    t.restart();
    r.writePdf(out);
    const double pdfSec = t.nsecsElapsed() / 1e9;

    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    const int pages = r.pageCount();
    std::printf("pages: %d (%d lines, %d lines a page, 8 fields a line, two passes)\n", pages, rows,
                perPage);
    std::printf("generation: %.2f s (%.0f pages/s)\n", genSec, pages / genSec);
    std::printf("pdf writing: %.2f s (%.0f pages/s)\n", pdfSec, pages / pdfSec);
    std::printf("total: %.2f s (%.0f pages/s)\n", genSec + pdfSec, pages / (genSec + pdfSec));
    std::printf("pdf size: %.1f MB\n", QFileInfo(out).size() / 1048576.0);
    std::printf("peak memory (max RSS): %.1f MB\n", ru.ru_maxrss / 1024.0);
    return pages == kPages ? 0 : 1;
}
