#pragma once

// A banded report over a pipeline, laid out in millimetres and drawn through QPainter.
//
// A report has a page header, an optional title (first page only), a detail band printed
// once per row, group headers and footers (a group breaks when its field changes from one row
// to the next; an outer break closes the inner groups too), a summary band after the last row
// and a page footer at the bottom of every page. Bands hold elements placed in millimetres
// from the band's top left: labels, data fields, memos, sums, variables, system variables,
// lines, shaded boxes, check boxes and regions (which may hold sub-tables over pipelines of
// their own). Memos and regions stretch their band; the elements below them move down.
//
// Code runs before the report starts (Report::setBeforePrint) and before each band is laid
// out (Band::setBeforePrint); it may change texts, values and visibility there. A band that
// does not fit on the rest of the page moves to the next page and runs its before-print code
// again. Generation produces a page model (Page, PageItem) that every output draws: the
// preview, printers and PDF files get the same pages.

#include <QDateTime>
#include <QList>
#include <QMarginsF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/Elements.h"
#include "platform/report/PageModel.h"

class QPainter;
class QPrinter;
class QWidget;

namespace fluxo::platform::report {

struct LayoutState;

// ---------------------------------------------------------------------------------------
// The report

class Report {
  public:
    using BeforePrint = std::function<void(Report&)>;
    using StatusHandler = std::function<void(const QString&)>;
    // Shows a report on screen (the "Screen" device). The library installs its preview window
    // here; without one, print() on "Screen" shows a plain preview dialog.
    using ScreenHandler = std::function<void(Report&)>;
    // Runs the print dialog for the "Printer" device: returns false when the user cancels.
    // The default shows QPrintDialog with page ranges and printing to a file.
    using PrintDialogHandler = std::function<bool(Report&, QPrinter&)>;

    explicit Report(QString name = QString());
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const QString& name() const { return name_; }

    // Page setup (mm). Defaults: A4 portrait, 6.35 mm margins.
    QSizeF paperSize() const { return paper_; }
    void setPaperSize(const QSizeF& mmSize) { paper_ = mmSize; }
    void setA4(bool landscape);
    QMarginsF margins() const { return margins_; }  // left, top, right, bottom
    void setMargins(double top, double bottom, double left, double right);
    QSizeF printableSize() const;

    Pipeline* pipeline() const { return pipeline_; }
    void setPipeline(Pipeline* p) { pipeline_ = p; }

    // Bands are created on first use.
    Band* title();
    Band* pageHeader();
    Band* detail();
    Band* summary();
    Band* pageFooter();
    Group* addGroup(const QString& name, const QString& breakField);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }
    Group* group(const QString& name) const;

    // The element of that name in any band (nullptr when absent).
    Element* find(const QString& name) const;
    template <class T>
    T* findAs(const QString& name) const {
        return dynamic_cast<T*>(find(name));
    }

    void setBeforePrint(BeforePrint fn) { beforePrint_ = std::move(fn); }
    void setStatusHandler(StatusHandler fn) { status_ = std::move(fn); }
    QString statusText() const { return statusText_; }

    // Two passes: the first counts the pages so that the second can print the page count.
    bool twoPass() const { return twoPass_; }
    void setTwoPass(bool on) { twoPass_ = on; }
    // The date and time that the system variables print (default: the start of generation).
    void setPrintDateTime(const QDateTime& dt) { fixedNow_ = dt; }

    // Output: "Screen", "Printer" or "PDFFile".
    QString deviceType() const { return device_; }
    void setDeviceType(const QString& device);
    QString outputFileName() const { return outputFile_; }
    void setOutputFileName(const QString& f) { outputFile_ = f; }
    bool showPrintDialog() const { return showPrintDialog_; }
    void setShowPrintDialog(bool on) { showPrintDialog_ = on; }
    QString jobName() const { return jobName_; }
    void setJobName(const QString& n) { jobName_ = n; }

    // Lays the report out afresh (runs every before-print event) and caches the pages.
    void generate();
    bool isGenerated() const { return generated_; }
    const QList<Page>& pages();  // generates when nothing is cached
    int pageCount();

    // Sends the report to its device: "Screen" previews it, "Printer" prints it (after the
    // print dialog when it is on), "PDFFile" writes outputFileName(). Generates afresh.
    void print();
    // Writes the cached pages (generating when needed) as PDF. The file is written under a
    // temporary name in the target folder and renamed at the end, so a failure leaves any
    // earlier file in place. Throws ReportError.
    void writePdf(const QString& fileName);
    // Prints the cached pages from..to (1-based, inclusive; 0 = all) on a printer that is set
    // up already. Returns false when the printer could not start.
    bool printPages(QPrinter& printer, int fromPage = 0, int toPage = 0);
    // Runs the print dialog over the cached pages and prints them; false when cancelled.
    bool printWithDialog(QWidget* parent = nullptr);

    // Draws one cached page (0-based) with the paper's top left at the painter's origin,
    // pxPerMm device pixels per millimetre.
    void renderPage(QPainter& painter, int index, double pxPerMm);
    static void renderPage(QPainter& painter, const Page& page, double pxPerMm);

    static void setScreenHandler(ScreenHandler fn);
    static void setPrintDialogHandler(PrintDialogHandler fn);

  private:
    friend struct LayoutState;
    void runPass(int knownPageCount);
    void configurePrinter(QPrinter& printer) const;

    QString name_;
    QSizeF paper_{210, 297};
    QMarginsF margins_{6.35, 6.35, 6.35, 6.35};
    Pipeline* pipeline_ = nullptr;
    std::unique_ptr<Band> title_, pageHeader_, detail_, summary_, pageFooter_;
    std::vector<std::unique_ptr<Group>> groups_;
    BeforePrint beforePrint_;
    StatusHandler status_;
    QString statusText_;
    bool twoPass_ = false;
    QDateTime fixedNow_;
    QString device_ = QStringLiteral("Screen");
    QString outputFile_;
    bool showPrintDialog_ = true;
    QString jobName_;
    QList<Page> pages_;
    bool generated_ = false;

    void setStatus(const QString& s);
};

}  // namespace fluxo::platform::report
