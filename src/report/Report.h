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
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "report/Elements.h"
#include "report/Layout.h"
#include "report/PageModel.h"

class QIODevice;
class QPainter;
class QPrinter;
class QWidget;

namespace fluxo::report {

struct LayoutState;

// A generation or an output stopped by Report::cancel().
class ReportCancelled : public ReportError {
  public:
    ReportCancelled() : ReportError(QStringLiteral("Geração do relatório cancelada")) {}
};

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
    void setA4(bool landscape);
    QMarginsF margins() const { return margins_; }  // left, top, right, bottom
    void setMargins(const QMarginsF& mm) { margins_ = mm; }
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

    // Output: "Screen", "Printer" or "PDFFile".
    QString deviceType() const { return device_; }
    void setDeviceType(const QString& device);
    QString outputFileName() const { return outputFile_; }
    void setOutputFileName(const QString& f) { outputFile_ = f; }
    void setShowPrintDialog(bool on) { showPrintDialog_ = on; }
    QString jobName() const { return jobName_; }
    void setJobName(const QString& n) { jobName_ = n; }
    // The name a file of the report is proposed under, without folder and extension
    // ("Fluxo de Caixa Sintético 15-12-2026"); the job name when none is set.
    QString fileTitle() const;
    void setFileTitle(const QString& t) { fileTitle_ = t; }
    // The file a print to a file proposes: the file title with `suffix` in the folder a file
    // was last printed or exported to in this session, else the documents folder (the home
    // folder when there is none). Characters a file name cannot hold become '-'.
    QString suggestedFile(const QString& suffix = QStringLiteral("pdf")) const;
    // The folder of a file written by the user's choice, proposed for the next ones.
    static void rememberFolderOf(const QString& file);
    static QString lastFolder();

    // Lays the report out afresh (runs every before-print event) and caches the pages.
    void generate();
    bool isGenerated() const { return generated_; }
    // The pages spelled out item by item (generates when nothing is cached; finishes a
    // generation under way). Builds every page: meant for small reports and for looking
    // things up; outputs draw the cached pages (pageStore()) directly.
    const QList<Page>& pages();
    int pageCount();       // generates or finishes the generation like pages()
    Page page(int index);  // one page (0-based) spelled out, generating like pages()

    // Generation step by step, for a window that shows the first pages while the rest is laid
    // out. beginGeneration() drops the cached pages and starts afresh; each
    // advanceGeneration() lays rows out until the report is done (true) or pause() answers
    // true between two rows (false). The pages laid out so far are ready to be shown. A
    // two-pass report first counts its pages (measuring the bands, building nothing), so its
    // pages come with their count. Errors end the generation and leave nothing cached.
    using ProgressHandler = std::function<void(int pagesReady, int pageCount)>;
    void beginGeneration();
    bool advanceGeneration(const std::function<bool()>& pause = {});
    bool isGenerating() const { return bool(run_); }
    int pagesReady() const;      // pages laid out in full (their page footer placed)
    int knownPageCount() const;  // the page count once known, -1 before
    // Called after every page laid out in full, and at the end with the final count.
    void setProgressHandler(ProgressHandler fn) { progress_ = std::move(fn); }
    const PageStore& pageStore() const { return store_; }

    // Stops a generation or an output under way: the next row (or page, when writing) throws
    // ReportCancelled, the cached pages are dropped and nothing is printed or written. May be
    // called from any thread; the cancel handler (set by whoever runs the report's statement,
    // to cancel it on the server) runs right away in the caller's thread. A new generation
    // clears the request.
    void cancel();
    void setCancelHandler(std::function<void()> fn) { cancelHandler_ = std::move(fn); }
    // Drops a generation under way (the pages laid out so far included).
    void abandonGeneration();

    // The same stop, keeping the pages laid out in full so far as an incomplete report (the
    // page under way is dropped): the generation then ends with them (isIncomplete()), and
    // ReportCancelled is still thrown by the step under way. With no page laid out in full (the
    // statement still running, the counting pass of two) it is cancel().
    void cancelKeepingPages();
    // Ends the generation under way with the pages laid out in full so far, when there are
    // any and a cancellation keeping them was asked for; true when it did.
    bool keepPagesLaidOut();
    // The cached pages are the beginning of the report only: its generation was stopped.
    bool isIncomplete() const { return incomplete_; }

    // Sends the report to its device: "Screen" previews it, "Printer" prints it (after the
    // print dialog when it is on), "PDFFile" writes outputFileName(). Generates afresh.
    void print();
    // Writes the cached pages (generating when needed) as PDF, completely or not at all (see
    // platform/OutputFile.h): a failure leaves any earlier file in place. Throws ReportError
    // (ReportCancelled when cancelled).
    void writePdf(const QString& fileName);
    // The same PDF onto an open device; a failed write of the device fails it. Throws
    // ReportError.
    void writePdf(QIODevice& device);
    // Prints the cached pages from..to (1-based, inclusive; 0 = all) on a printer that is set
    // up already. Returns false when the printer could not start.
    bool printPages(QPrinter& printer, int fromPage = 0, int toPage = 0);
    // Runs the print dialog over the cached pages and prints them; false when cancelled.
    bool printWithDialog(QWidget* parent = nullptr);

    // Draws one cached page (0-based) with the paper's top left at the painter's origin,
    // pxPerMm device pixels per millimetre. While a generation is under way only the pages
    // laid out are drawn; without cached pages the report is generated first.
    void renderPage(QPainter& painter, int index, double pxPerMm);
    static void renderPage(QPainter& painter, const Page& page, double pxPerMm);

    static void setPrintDialogHandler(PrintDialogHandler fn);

  private:
    friend struct LayoutState;
    void configurePrinter(QPrinter& printer) const;
    void writePdfFile(const QString& fileName, int first, int last);
    void writePdfRange(QIODevice& device, int first, int last);
    void finishGeneration();  // generates, or finishes the generation under way
    void pageLaidOut(int finished, bool stored);
    void throwIfCancelled() const;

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
    QString device_ = QStringLiteral("Screen");
    QString outputFile_;
    bool showPrintDialog_ = true;
    QString jobName_;
    QString fileTitle_;

    PageStore store_;
    QList<Page> model_;  // pages() spelled out, built on demand
    bool modelBuilt_ = false;
    bool generated_ = false;
    std::unique_ptr<LayoutRun> run_;  // the pass under way
    bool counting_ = false;           // run_ is the counting pass of two
    int pageCount_ = -1;
    QDateTime now_;
    ProgressHandler progress_;
    std::atomic<bool> cancelRequested_{false};
    std::atomic<bool> keepPages_{false};
    bool incomplete_ = false;
    std::function<void()> cancelHandler_;

    void setStatus(const QString& s);
};

}  // namespace fluxo::report
