/*
 * Shows a report one page at a time on a canvas inside a scroll area. A report is first set, then
 * generated; until then the page count is zero, nothing is painted and navigation has no effect.
 * Navigation funnels into showPage, which clamps the index and repaints, while zoom and size
 * changes go through relayout, which resizes the canvas. Painting and relayout both take their
 * scale from pixelsPerMm, so the drawn page and the canvas agree. The report is borrowed and must
 * outlive its use here.
 */
#include "platform/report/ReportViewer.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace fluxo::platform::report {

class ReportViewer::PageWidget : public QWidget {
  public:
    explicit PageWidget(ReportViewer* viewer) : QWidget(viewer), viewer_(viewer) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        Report* r = viewer_->report_;
        if (!r || !viewer_->generated_ || viewer_->pageCount() == 0) return;
        const double k = viewer_->pixelsPerMm();
        const int m = viewer_->pageMargin();
        const QSizeF paper = r->paperSize();
        const QRectF pageRect(m, m, paper.width() * k, paper.height() * k);
        p.fillRect(pageRect.translated(3, 3), QColor(90, 90, 90));
        p.fillRect(pageRect, palette().color(QPalette::Base).isValid() ? Qt::white : Qt::white);
        // Moves the origin to the paper's top left corner, so renderPage draws without knowing
        // about the margin.
        p.translate(m, m);
        r->renderPage(p, viewer_->page_, k);
    }

  private:
    // Kept as its own pointer because setWidget reparents the canvas to the viewport, so
    // parentWidget() is not the viewer.
    ReportViewer* viewer_;
};

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent), canvas_(new PageWidget(this)) {
    setObjectName(QStringLiteral("ppViewer1"));
    setWidget(canvas_);
    // The canvas gets its size from relayout; a resizable widget would be stretched by the scroll
    // area instead.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report* report) {
    report_ = report;
    generated_ = false;
    page_ = 0;
    relayout();
}

void ReportViewer::generate() {
    if (!report_) return;
    // The handler captures this viewer, and the report is not owned by it, so both the normal and
    // the throwing path remove it again.
    report_->setStatusHandler([this](const QString& s) { setStatus(s); });
    try {
        report_->generate();
    } catch (...) {
        report_->setStatusHandler(nullptr);
        throw;
    }
    report_->setStatusHandler(nullptr);
    generated_ = true;
    page_ = 0;
    relayout();
    setStatus(QStringLiteral("Página %1 de %2").arg(absolutePageNo()).arg(pageCount()));
    emit pageChanged();
}

int ReportViewer::pageCount() const {
    return report_ && generated_ ? int(report_->pages().size()) : 0;
}

void ReportViewer::showPage(int index) {
    const int count = pageCount();
    if (count == 0) return;
    // The zero count has already returned, as std::clamp needs a lower bound no greater than the
    // upper. On the last of 5 pages, nextPage asks for index 5 and gets 4, so no signal is
    // emitted.
    index = std::clamp(index, 0, count - 1);
    const bool changed = index != page_;
    page_ = index;
    canvas_->update();
    if (changed) {
        setStatus(QStringLiteral("Página %1 de %2").arg(absolutePageNo()).arg(count));
        emit pageChanged();
    }
}

void ReportViewer::firstPage() {
    showPage(0);
}
void ReportViewer::priorPage() {
    showPage(page_ - 1);
}
void ReportViewer::nextPage() {
    showPage(page_ + 1);
}
void ReportViewer::lastPage() {
    showPage(pageCount() - 1);
}
void ReportViewer::gotoPage(int number) {
    showPage(number - 1);
}

void ReportViewer::setZoomSetting(ZoomSetting z) {
    zoomSetting_ = z;
    relayout();
}

void ReportViewer::setZoomPercentage(int percent) {
    zoomSetting_ = ZoomSetting::Percentage;
    zoomPercent_ = std::max(1, percent);
    relayout();
}

double ReportViewer::pixelsPerMm() const {
    const QSizeF paper = report_ ? report_->paperSize() : QSizeF(210, 297);
    const int m = pageMargin();
    // The floor of 50 pixels keeps the scale positive when the viewport is smaller than its
    // margins. An 860 pixel wide viewport leaves 800, which over 210 mm paper gives about 3.81
    // pixels per mm.
    const double availW = std::max(50, viewport()->width() - 2 * m);
    const double availH = std::max(50, viewport()->height() - 2 * m);
    switch (zoomSetting_) {
        case ZoomSetting::PageWidth:
            return availW / paper.width();
        case ZoomSetting::WholePage:
            return std::min(availW / paper.width(), availH / paper.height());
        case ZoomSetting::Percentage:
            break;
    }
    // At 96 dpi, 100 percent gives about 3.78 pixels per mm and 50 percent about 1.89.
    return logicalDpiX() / 25.4 * zoomPercent_ / 100.0;
}

void ReportViewer::relayout() {
    const QSizeF paper = report_ ? report_->paperSize() : QSizeF(210, 297);
    const double k = pixelsPerMm();
    const int m = pageMargin();
    canvas_->resize(int(paper.width() * k) + 2 * m, int(paper.height() * k) + 2 * m);
    canvas_->update();
}

void ReportViewer::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // A percentage scale does not depend on the viewport, so only the two fitting modes need a new
    // layout.
    if (zoomSetting_ != ZoomSetting::Percentage) relayout();
}

void ReportViewer::setStatus(const QString& s) {
    status_ = s;
    emit statusChanged();
}

void ReportViewer::print() {
    if (!report_) return;
    if (!generated_) generate();
    report_->printWithDialog(this);
}

void showDefaultPreview(Report& report) {
    QDialog dialog;
    dialog.setWindowTitle(report.jobName().isEmpty() ? report.name() : report.jobName());
    dialog.resize(900, 700);
    auto* layout = new QVBoxLayout(&dialog);
    auto* buttons = new QHBoxLayout;
    auto* viewer = new ReportViewer(&dialog);
    const struct {
        const char* text;
        void (ReportViewer::*fn)();
    } actions[] = {{"<<", &ReportViewer::firstPage},
                   {"<", &ReportViewer::priorPage},
                   {">", &ReportViewer::nextPage},
                   {">>", &ReportViewer::lastPage},
                   {"Imprime", &ReportViewer::print}};
    for (const auto& a : actions) {
        auto* b = new QPushButton(QString::fromUtf8(a.text), &dialog);
        QObject::connect(b, &QPushButton::clicked, viewer, a.fn);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(viewer);
    viewer->setReport(&report);
    // Runs before the dialog opens, so an exception from the report reaches the caller without a
    // window having been shown.
    viewer->generate();
    dialog.exec();
}

}  // namespace fluxo::platform::report
