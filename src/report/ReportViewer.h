#pragma once

// The report viewer: shows one generated page of a report at a time in a scroll area, with
// page navigation, zoom (page width, whole page, percentage) and printing of the pages it
// shows. It draws the report's page model, the same pages the printer and PDF get.
//
// The viewer generates its report in slices that return to the event loop: the window stays
// alive (it repaints, takes keys and clicks), page 1 shows as soon as it is laid out and the
// later pages as they come; the status line tells what is happening and the page count once
// it is known. A page asked for before it is laid out shows when it comes. The generation can
// be cancelled: the viewer then drops the pages and shows nothing, or, asked to keep them,
// shows the pages laid out so far as an incomplete report.
//
// A rectangle of one page can be marked (a search hit): it is drawn over the page and
// scrolled into view.

#include <QElapsedTimer>
#include <QScrollArea>
#include <QTimer>

#include "report/Report.h"

namespace fluxo::report {

class ReportViewer : public QScrollArea {
    Q_OBJECT
  public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    Report* report() const { return report_; }
    void setReport(Report* report);  // not owned

    // Starts generating the report's pages (running its events) and shows the first page as
    // soon as it is laid out; the rest follows from the event loop. Errors of the generation
    // go to the application's error handler.
    void generate();
    // The whole report is laid out.
    bool isGenerated() const { return generated_; }
    bool isGenerating() const { return generating_; }
    // Stops the generation under way (see Report::cancel); the viewer shows nothing. With
    // keepPages, the pages laid out in full so far stay as an incomplete report
    // (generationIncomplete()); with none laid out yet it is the same as without.
    void cancelGeneration(bool keepPages = false);
    // The pages shown are the beginning of the report only: its generation was cancelled.
    bool isIncomplete() const { return generated_ && report_ && report_->isIncomplete(); }
    // Lays the rest of the report out now, without returning to the event loop.
    void finishGeneration();

    int pageCount() const;                            // pages laid out so far
    int absolutePageNo() const { return page_ + 1; }  // 1-based
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Numbers outside 1..pageCount are clamped to the nearest page (once the report is laid
    // out in full).
    void gotoPage(int number);

    ZoomSetting zoomSetting() const { return zoomSetting_; }
    int zoomPercentage() const { return zoomPercent_; }
    void setZoomSetting(ZoomSetting z);
    void setZoomPercentage(int percent);
    double pixelsPerMm() const;  // of the page as shown

    QString statusText() const { return status_; }
    // The status of the page shown once the report is laid out ("Página 2 de 5", with what
    // is missing when the report is incomplete).
    QString pageStatus() const;

    // Marks a rectangle (mm) of a page (0-based), shows that page and scrolls the rectangle
    // into view; an empty rectangle clears the mark.
    void setMark(int page, const QRectF& rectMm);
    void clearMark();
    int markPage() const { return markPage_; }
    // The mark as drawn, in the coordinates of the page's drawing widget (widget()); empty
    // when there is none or its page is not the one shown.
    QRect markRect() const;
    // The part of the page's drawing widget the viewport shows.
    QRect visibleRect() const;
    int pageMargin() const { return 30; }  // free pixels around the page
    // The point of the page shown (mm from the paper's top left) under a point of the page's
    // drawing widget (widget()), and back.
    QPointF pointOnPage(const QPoint& widgetPos) const;
    QPoint widgetPos(const QPointF& pointOnPage) const;

    // Prints the pages shown, through the print dialog (page ranges, printing to a file).
    // A generation under way is finished first.
    void print();

  signals:
    void pageChanged();
    void statusChanged();
    void generationStarted();
    void generationFinished();
    void generationCancelled();
    // Cancelled keeping the pages laid out so far: they are shown as an incomplete report.
    void generationIncomplete();
    void pagePainted(int number);  // a page was drawn on screen (1-based)
    // A double click on the page shown (1-based), at a point in mm from the paper's top left.
    void pageDoubleClicked(int number, QPointF pointOnPage);

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;

  private:
    class PageWidget;
    void setStatus(const QString& s);
    void relayout();
    void showPage(int index);
    void step();
    void progress(int ready, int count);
    void stopGenerating();
    void generationEnded();
    void endCancelled();
    void endIncomplete();
    void closeGeneration();
    void scrollToMark();
    void showGeneratingStatus();

    Report* report_ = nullptr;
    PageWidget* canvas_;
    int page_ = 0;
    int wanted_ = -1;  // page asked for before it was laid out
    bool generated_ = false;
    bool generating_ = false;
    bool inStep_ = false;
    QTimer slices_;
    QString engineStatus_;
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int zoomPercent_ = 100;
    QString status_;
    int markPage_ = -1;
    QRectF markMm_;
};

}  // namespace fluxo::report
