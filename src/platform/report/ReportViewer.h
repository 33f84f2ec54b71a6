#pragma once

// The report viewer: shows one generated page of a report at a time in a scroll area, with
// page navigation, zoom (page width, whole page, percentage) and printing of the pages it
// shows. It draws the report's page model, the same pages the printer and PDF get.

#include <QScrollArea>

#include "platform/report/Report.h"

namespace fluxo::platform::report {

class ReportViewer : public QScrollArea {
    Q_OBJECT
  public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    Report* report() const { return report_; }
    void setReport(Report* report);  // not owned

    // Generates the report's pages (running its events) and shows the first page.
    void generate();
    bool isGenerated() const { return generated_; }

    int pageCount() const;
    int absolutePageNo() const { return page_ + 1; }  // 1-based
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Numbers outside 1..pageCount are clamped to the nearest page.
    void gotoPage(int number);

    ZoomSetting zoomSetting() const { return zoomSetting_; }
    int zoomPercentage() const { return zoomPercent_; }
    void setZoomSetting(ZoomSetting z);
    void setZoomPercentage(int percent);
    double pixelsPerMm() const;  // of the page as shown

    QString statusText() const { return status_; }
    int pageMargin() const { return 30; }  // free pixels around the page

    // Prints the pages shown, through the print dialog (page ranges, printing to a file).
    void print();

  signals:
    void pageChanged();
    void statusChanged();

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    class PageWidget;
    void setStatus(const QString& s);
    void relayout();
    void showPage(int index);

    Report* report_ = nullptr;
    PageWidget* canvas_;
    int page_ = 0;
    bool generated_ = false;
    ZoomSetting zoomSetting_ = ZoomSetting::PageWidth;
    int zoomPercent_ = 100;
    QString status_;
};

}  // namespace fluxo::platform::report
