// The outputs of a report: the device chosen by print() (screen, printer, PDF file), PDF
// files written completely or not at all (platform/OutputFile.h), printers with or without
// the print dialog and page ranges.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <algorithm>

#include "platform/OutputFile.h"
#include "report/PdfOutput.h"
#include "report/Report.h"

namespace fluxo::report {

// Shows a report in the engine's own preview dialog (ReportViewer.cpp).
void showDefaultPreview(Report& report);

namespace {

// Sends the pages of a report to the screen, a printer or a PDF file. print() chooses by device:
// the screen goes to a handler or the default preview, the others generate the pages first. PDF
// files, also those chosen in the print dialog, end in writePdfFile(), while real printers are
// painted page by page in printPages(). Page numbers count from 1 for printing and from 0 for the
// PDF writer. The two handlers and the last folder are shared by all reports of the process.
Report::ScreenHandler& screenHandler() {
    static Report::ScreenHandler h;
    return h;
}
Report::PrintDialogHandler& printDialogHandler() {
    static Report::PrintDialogHandler h;
    return h;
}
QString& lastFolderSlot() {
    static QString folder;
    return folder;
}
// The size is always given upright with the orientation beside it: paper of 297 x 210 mm becomes
// 210 x 297 in landscape. Square paper counts as portrait. The margins are zero because the item
// positions already include the report's own.
QPageLayout pageLayoutFor(const QSizeF& paper) {
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void Report::configurePrinter(QPrinter& printer) const {
    printer.setPageLayout(pageLayoutFor(paper_));
    // Puts the origin at the corner of the paper instead of the printer's printable area;
    // otherwise the margins would be shifted.
    printer.setFullPage(true);
    printer.setDocName(jobName_.isEmpty() ? name_ : jobName_);
}

QString Report::fileTitle() const {
    return !fileTitle_.isEmpty() ? fileTitle_ : !jobName_.isEmpty() ? jobName_ : name_;
}

// Makes a name usable as a file name by putting a dash for control characters and those file
// systems reject: "Vendas 01/02" becomes "Vendas 01-02". A blank title becomes "Relatório".
QString Report::suggestedFile(const QString& suffix) const {
    QString base = fileTitle();
    for (QChar& c : base)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'-';
    base = base.trimmed();
    if (base.isEmpty()) base = QStringLiteral("Relatório");
    QString folder = lastFolder();
    // The remembered folder may have gone since, so it is checked each time; the documents folder
    // and then the home folder take its place.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    }
    return QDir(folder).filePath(suffix.isEmpty() ? base : base + u'.' + suffix);
}

void Report::rememberFolderOf(const QString& file) {
    // An empty name keeps the folder remembered before.
    if (file.isEmpty()) return;
    lastFolderSlot() = QFileInfo(file).absolutePath();
}

QString Report::lastFolder() {
    return lastFolderSlot();
}

void Report::writePdf(const QString& fileName) {
    if (fileName.isEmpty()) throw ReportError(QStringLiteral("Arquivo de saída não informado"));
    const int count = pageCount();
    writePdfFile(fileName, 0, count - 1);
}

void Report::writePdf(QIODevice& device) {
    const int count = pageCount();
    writePdfRange(device, 0, count - 1);
}

// Takes first and last counted from 0, both included. The writer gets a function to ask for a
// cancellation, so it can stop while writing.
void Report::writePdfRange(QIODevice& device, int first, int last) {
    PdfInfo info;
    info.paperPt = pageLayoutFor(paper_).fullRectPoints().size();
    info.title = jobName_.isEmpty() ? name_ : jobName_;
    info.creator = QStringLiteral("fluxo");
    writePdfPages(store_, first, last, info, device, [this] { return cancelRequested_.load(); });
}

void Report::writePdfFile(const QString& fileName, int first, int last) {
    try {
        // The file is committed only after the last page is written; an exception on the way skips
        // the commit.
        platform::OutputFile file(fileName);
        try {
            writePdfRange(file, first, last);
        } catch (const ReportCancelled&) {
            // Passed on unchanged, so callers can tell a cancellation from a failed write.
            throw;
        } catch (const ReportError& e) {
            // a failed write: the message names the file
            throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                  .arg(QDir::toNativeSeparators(fileName), e.message()));
        }
        file.commit();
    } catch (const platform::OutputError& e) {
        // Errors of opening or committing the file become a ReportError, the type callers already
        // handle.
        throw ReportError(e.message());
    }
}

// A bound of 0 or less means open: (0, 0) prints everything, and (3, 99) of 12 pages prints 3 to
// 12. Answers false only when the printer cannot be started; a cancellation throws.
bool Report::printPages(QPrinter& printer, int fromPage, int toPage) {
    const int count = pageCount();
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min(toPage, count) : count;
    // Printing to a PDF file writes it as writePdf() does.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdfFile(printer.outputFileName(), first - 1, last - 1);
        return true;
    }
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // The pages are in millimetres: at 600 dpi one of them is about 23.6 device pixels.
    const double pxPerMm = printer.resolution() / 25.4;
    for (int n = first; n <= last; ++n) {
        if (cancelRequested_.load()) {
            printer.abort();
            painter.end();
            throw ReportCancelled();
        }
        // begin() already opens the first page, so a new one is asked for only between pages;
        // otherwise a blank sheet would come out.
        if (n > first) printer.newPage();
        renderPage(painter, n - 1, pxPerMm);
    }
    painter.end();
    return true;
}

// Answers false when the user gives up, which is no error, and throws when printing cannot start.
// A handler, if set, replaces the dialog and configures the printer itself.
bool Report::printWithDialog(QWidget* parent) {
    const int count = pageCount();
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    printer.setFromTo(0, 0);
    bool accepted;
    if (printDialogHandler()) {
        accepted = printDialogHandler()(*this, printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintShowPageSize);
        // Keeps the range valid for a report without pages.
        dialog.setMinMax(1, std::max(1, count));
        // Printing to a file proposes the report's own name in the last folder used (the
        // dialog would propose the job name in the home folder); the printer stays the one
        // chosen by default.
        if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(QDir::toNativeSeparators(suggestedFile()));
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        rememberFolderOf(printer.outputFileName());
    // Stays at 0 and 0, the whole report, unless the user chose a page range.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    if (!printPages(printer, from, to))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão"));
    return true;
}

void Report::print() {
    if (device_ == "Screen") {
        // The preview generates the pages itself.
        if (screenHandler())
            screenHandler()(*this);
        else
            showDefaultPreview(*this);
        return;
    }
    generate();
    if (device_ == "PDFFile") {
        writePdf(outputFile_);
    } else if (device_ == "Printer") {
        if (showPrintDialog_) {
            printWithDialog();
        } else {
            QPrinter printer(QPrinter::HighResolution);
            configurePrinter(printer);
            // With an output file the printer device writes a PDF, and printPages() hands it to
            // writePdfFile().
            if (!outputFile_.isEmpty()) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(outputFile_);
            }
            if (!printPages(printer))
                throw ReportError(QStringLiteral("Não foi possível iniciar a impressão"));
        }
    }
}

// An empty function brings the standard print dialog back.
void Report::setPrintDialogHandler(PrintDialogHandler fn) {
    printDialogHandler() = std::move(fn);
}

}  // namespace fluxo::report
