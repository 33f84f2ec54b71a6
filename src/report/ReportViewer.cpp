// The report viewer and the engine's own preview dialog (see ReportViewer.h).
#include "report/ReportViewer.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <limits>

#include "platform/AppException.h"

namespace fluxo::report {

namespace {
// Longest slice of layout between two turns of the event loop.
constexpr int kSliceMs = 40;
}  // namespace

// The widget inside the scroll area. It holds no page state of its own: painting and double clicks
// read the report, page, scale and mark from the viewer, so a change there needs an update() of
// this widget to show.
class ReportViewer::PageWidget : public QWidget {
  public:
    explicit PageWidget(ReportViewer* viewer) : QWidget(viewer), viewer_(viewer) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        Report* r = viewer_->report_;
        // pageCount() is 0 until this viewer starts generating, so a report that was merely set
        // leaves the area blank, and renderPage() is not asked for a page still to be laid out.
        if (!r || viewer_->page_ >= viewer_->pageCount()) return;
        const double k = viewer_->pixelsPerMm();
        const int m = viewer_->pageMargin();
        const QSizeF paper = r->paperSize();
        const QRectF pageRect(m, m, paper.width() * k, paper.height() * k);
        p.fillRect(pageRect.translated(3, 3), QColor(90, 90, 90));
        p.fillRect(pageRect, Qt::white);
        p.translate(m, m);
        r->renderPage(p, viewer_->page_, k);
        if (viewer_->markPage_ == viewer_->page_ && !viewer_->markMm_.isEmpty()) {
            // The mark: a translucent yellow box with an orange edge over the text.
            p.resetTransform();
            // This rectangle already counts the margin, so under the translation above it would
            // land one margin too far right and down. The inset of one pixel keeps the 2-pixel
            // edge inside it.
            const QRect mark = viewer_->markRect();
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(QColor(230, 120, 0), 2));
            p.setBrush(QColor(255, 230, 0, 90));
            p.drawRect(mark.adjusted(1, 1, -1, -1));
        }
        emit viewer_->pagePainted(viewer_->page_ + 1);
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Report* r = viewer_->report_;
        if (!r || e->button() != Qt::LeftButton || viewer_->page_ >= viewer_->pageCount()) {
            QWidget::mouseDoubleClickEvent(e);
            return;
        }
        emit viewer_->pageDoubleClicked(viewer_->page_ + 1,
                                        viewer_->pointOnPage(e->position().toPoint()));
    }

  private:
    ReportViewer* viewer_;
};

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent), canvas_(new PageWidget(this)) {
    setObjectName(QStringLiteral("ppViewer1"));
    setWidget(canvas_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    // Single shot with no delay: a slice runs once the event loop has handled what is pending, and
    // step() starts the timer again only while layout remains.
    slices_.setSingleShot(true);
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &ReportViewer::step);
}

ReportViewer::~ReportViewer() {
    // The handlers set on the report capture this, so they must come off before the viewer goes.
    // The report is not owned and has to be alive here if a generation is under way.
    stopGenerating();
}

void ReportViewer::setReport(Report* report) {
    // Must come before report_ changes, since the handlers are removed from the old report through
    // that pointer.
    stopGenerating();
    clearMark();
    report_ = report;
    generated_ = false;
    page_ = 0;
    relayout();
}

void ReportViewer::stopGenerating() {
    if (!generating_) return;
    // Cleared first, so that a progress() call arriving during the teardown returns at once.
    // Status, signals and relayout are left to the callers, which differ in them.
    generating_ = false;
    slices_.stop();
    if (report_) {
        report_->setStatusHandler(nullptr);
        report_->setProgressHandler(nullptr);
        report_->abandonGeneration();
    }
}

// Only prepares the run: layout starts when the timer fires, after control is back in the event
// loop, or when finishGeneration() is called. A generation already under way is abandoned and
// begun again from page 1.
void ReportViewer::generate() {
    if (!report_) return;
    stopGenerating();
    engineStatus_.clear();
    report_->setStatusHandler([this](const QString& s) { engineStatus_ = s; });
    report_->setProgressHandler([this](int ready, int count) { progress(ready, count); });
    report_->beginGeneration();
    generated_ = false;
    generating_ = true;
    page_ = 0;
    wanted_ = -1;
    clearMark();
    relayout();
    // The first step opens the report's statement before it lays anything out.
    setStatus(report_->pipeline() ? QStringLiteral("Executando a consulta")
                                  : QStringLiteral("Gerando o relatório"));
    emit generationStarted();
    slices_.start();
}

void ReportViewer::step() {
    if (!generating_ || !report_) return;
    QElapsedTimer t;
    t.start();
    // The first page shows as soon as it is laid out.
    const bool firstPending = report_->pagesReady() == 0;
    // Ends the slice after 40 ms, or as soon as it has produced page 1, so that the page can be
    // painted. Without firstPending every later slice would stop immediately, because pagesReady()
    // stays above 0.
    const auto pause = [&] {
        return t.elapsed() >= kSliceMs || (firstPending && report_->pagesReady() > 0);
    };
    bool done = false;
    // Tells cancelGeneration() that layout code is on the stack, so it only notifies the report
    // and leaves the cleanup to the catch below. Each exit resets the flag before it handles the
    // end.
    inStep_ = true;
    try {
        done = report_->advanceGeneration(pause);
    } catch (const ReportCancelled&) {
        inStep_ = false;
        endCancelled();
        return;
    } catch (const std::exception& e) {
        inStep_ = false;
        stopGenerating();
        relayout();
        setStatus(QString());
        // A timer callback has no caller to catch the error, and exceptions must not pass through
        // Qt's event loop. finishGeneration() rethrows instead.
        platform::handleException(this, e);
        return;
    }
    inStep_ = false;
    // progress() may have ended the generation within this slice. generationEnded() then does
    // nothing, and the timer stays stopped.
    if (done) {
        generationEnded();
    } else if (generating_) {
        showGeneratingStatus();
        slices_.start();
    }
}

void ReportViewer::progress(int ready, int count) {
    if (!generating_) return;
    if (report_->isGenerated()) {
        generationEnded();
        return;
    }
    // The page on screen has just been laid out: with page_ 0 this is true at ready 1. Later pages
    // do not change what is shown, so they cause no repaint here.
    if (ready == page_ + 1) {
        canvas_->update();
        if (ready == 1) emit pageChanged();
    }
    // Index 4 can be shown once 5 pages are ready. The maximum int left by lastPage() is never
    // below ready, so that request waits for closeGeneration().
    if (wanted_ >= 0 && wanted_ < ready) {
        const int w = wanted_;
        wanted_ = -1;
        showPage(w);
    }
    (void)count;
}

void ReportViewer::showGeneratingStatus() {
    const int ready = report_->pagesReady();
    const int count = report_->knownPageCount();
    if (ready == 0)
        setStatus(engineStatus_.isEmpty() ? QStringLiteral("Gerando o relatório") : engineStatus_);
    else if (count > 0)
        setStatus(QStringLiteral("Página %1 de %2 (gerando: %3 de %2 páginas prontas)")
                      .arg(page_ + 1)
                      .arg(count)
                      .arg(ready));
    else
        setStatus(QStringLiteral("Página %1 de ? (gerando: %2 páginas prontas, total ainda "
                                 "desconhecido)")
                      .arg(page_ + 1)
                      .arg(ready));
}

void ReportViewer::generationEnded() {
    // Reached from progress(), step() and finishGeneration(), possibly twice for one run; the
    // guard lets the closing signals go out once.
    if (!generating_) return;
    closeGeneration();
    setStatus(pageStatus());
    emit pageChanged();
    emit generationFinished();
}

// What every end of a layout does: the slices stopped, the handlers released, the page wanted
// (or the one shown) within the pages made, laid out again.
void ReportViewer::closeGeneration() {
    generating_ = false;
    generated_ = true;
    slices_.stop();
    report_->setStatusHandler(nullptr);
    report_->setProgressHandler(nullptr);
    const int count = pageCount();
    // Needs generated_ already true, or pageCount() would be 0. A wish for the last page becomes
    // index 11 in a report of 12 pages; the inner max keeps the range valid when there are no
    // pages.
    page_ = std::clamp(wanted_ >= 0 ? wanted_ : page_, 0, std::max(0, count - 1));
    wanted_ = -1;
    relayout();
}

QString ReportViewer::pageStatus() const {
    const QString s = QStringLiteral("Página %1 de %2").arg(absolutePageNo()).arg(pageCount());
    if (!isIncomplete()) return s;
    return s + QStringLiteral(" (relatório incompleto: geração cancelada na página %1)")
                   .arg(pageCount());
}

// Closes like a finished layout, so the kept pages can be browsed and printed, but announces
// generationIncomplete() in place of generationFinished().
void ReportViewer::endIncomplete() {
    closeGeneration();
    setStatus(
        QStringLiteral("Relatório incompleto: geração cancelada na página %1").arg(pageCount()));
    emit pageChanged();
    emit generationIncomplete();
}

void ReportViewer::endCancelled() {
    // The report decides, not the caller's keepPages: if it kept no pages it is not incomplete,
    // and the viewer is emptied as in a plain cancellation.
    if (report_ && report_->isIncomplete()) {
        endIncomplete();
        return;
    }
    stopGenerating();
    page_ = 0;
    wanted_ = -1;
    relayout();
    setStatus(QStringLiteral("Geração do relatório cancelada"));
    emit generationCancelled();
}

void ReportViewer::cancelGeneration(bool keepPages) {
    if (!generating_ || !report_) return;
    if (keepPages)
        report_->cancelKeepingPages();
    else
        report_->cancel();
    // A step under way stops at its next row and reports the cancellation itself.
    if (inStep_) return;
    // Between slices no layout code is running to act on the request, so the pages are kept and
    // the end is handled directly here.
    if (keepPages) report_->keepPagesLaidOut();
    endCancelled();
}

void ReportViewer::finishGeneration() {
    if (!generating_) return;
    slices_.stop();
    inStep_ = true;
    try {
        // Without a pause function the call runs to the end of the report. The timer was stopped
        // above so that no queued slice follows.
        report_->advanceGeneration();
    } catch (const ReportCancelled&) {
        inStep_ = false;
        endCancelled();
        return;
    } catch (...) {
        inStep_ = false;
        stopGenerating();
        relayout();
        setStatus(QString());
        throw;
    }
    inStep_ = false;
    generationEnded();
}

// The inverse of widgetPos(), except for its rounding to whole pixels. At 4 pixels per mm and a
// margin of 30, x 230 gives (230 - 30) / 4 = 50 mm. Points in the margin give values outside the
// paper.
QPointF ReportViewer::pointOnPage(const QPoint& pos) const {
    const double k = pixelsPerMm();
    return QPointF((pos.x() - pageMargin()) / k, (pos.y() - pageMargin()) / k);
}

QPoint ReportViewer::widgetPos(const QPointF& p) const {
    const double k = pixelsPerMm();
    return QPointF(pageMargin() + p.x() * k, pageMargin() + p.y() * k).toPoint();
}

int ReportViewer::pageCount() const {
    return report_ && (generated_ || generating_) ? report_->pagesReady() : 0;
}

void ReportViewer::showPage(int index) {
    if (generating_) {
        const int ready = pageCount();
        if (index >= ready) {
            // Shown when it is laid out.
            wanted_ = index;
            // With 3 pages ready, a request for index 9 shows index 2 meanwhile. With none ready
            // this becomes -1 and the method returns, but wanted_ keeps the request.
            index = ready - 1;
        } else {
            wanted_ = -1;
        }
        if (index < 0) return;
    } else {
        const int count = pageCount();
        if (count == 0) return;
        index = std::clamp(index, 0, count - 1);
    }
    const bool changed = index != page_;
    page_ = index;
    canvas_->update();
    if (changed) {
        if (generating_)
            showGeneratingStatus();
        else
            setStatus(pageStatus());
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
    if (generating_) {
        // Goes first because showPage() clears wanted_ for a page that is ready; the wish for the
        // final page must be set after it.
        showPage(pageCount() - 1);
        wanted_ = std::numeric_limits<int>::max();  // the last page, once known
        return;
    }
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
    // The floor of 50 pixels keeps the scale positive in a tiny viewport. A viewport 900 wide
    // leaves 840, which over 210 mm of paper gives 4 pixels per mm.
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
    return logicalDpiX() / 25.4 * zoomPercent_ / 100.0;
}

void ReportViewer::relayout() {
    const QSizeF paper = report_ ? report_->paperSize() : QSizeF(210, 297);
    const double k = pixelsPerMm();
    const int m = pageMargin();
    // The scroll area does not resize its widget, so this size sets the scroll range. A4 at 4
    // pixels per mm needs 900 by 1248 with the margins.
    canvas_->resize(int(paper.width() * k) + 2 * m, int(paper.height() * k) + 2 * m);
    canvas_->update();
    // A new zoom keeps the mark in view.
    if (markPage_ == page_) scrollToMark();
}

void ReportViewer::setMark(int page, const QRectF& rectMm) {
    if (rectMm.isEmpty() || page < 0) {
        clearMark();
        return;
    }
    markPage_ = page;
    markMm_ = rectMm;
    // If the page is not laid out yet, showPage() only remembers it; the mark stays stored and is
    // drawn when that page becomes the one shown.
    showPage(page);
    canvas_->update();
    scrollToMark();
}

void ReportViewer::clearMark() {
    if (markPage_ < 0) return;
    markPage_ = -1;
    markMm_ = QRectF();
    canvas_->update();
}

QRect ReportViewer::markRect() const {
    if (markPage_ < 0 || markPage_ != page_ || markMm_.isEmpty()) return QRect();
    // A little wider than the text's box, so that the edge does not cover the letters.
    const QRectF r = markMm_.adjusted(-0.6, -0.4, 0.6, 0.4);
    const QPoint topLeft = widgetPos(r.topLeft());
    const QPoint bottomRight = widgetPos(r.bottomRight());
    return QRect(topLeft, bottomRight).adjusted(-1, -1, 1, 1);
}

QRect ReportViewer::visibleRect() const {
    // A scrolled widget sits at a negative position: 200 pixels down it is at y -200, so the
    // visible part starts at 200.
    return QRect(-canvas_->pos(), viewport()->size());
}

void ReportViewer::scrollToMark() {
    const QRect r = markRect();
    if (r.isEmpty()) return;
    // The whole box in view, with room around it where the viewport allows.
    const int mx = std::max(0, std::min(40, (viewport()->width() - r.width()) / 2));
    const int my = std::max(0, std::min(60, (viewport()->height() - r.height()) / 2));
    ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + mx, r.height() / 2 + my);
}

void ReportViewer::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // Only the fitted zooms depend on the viewport's size; a percentage keeps its scale.
    if (zoomSetting_ != ZoomSetting::Percentage) relayout();
}

void ReportViewer::hideEvent(QHideEvent* e) {
    QScrollArea::hideEvent(e);
    // Closed (not minimised) while generating: the generation stops.
    if (!e->spontaneous()) cancelGeneration();
}

void ReportViewer::setStatus(const QString& s) {
    status_ = s;
    emit statusChanged();
}

void ReportViewer::print() {
    if (!report_) return;
    if (generating_) finishGeneration();
    if (!generated_) {
        // Nothing shown (never generated, or cancelled): generate before printing.
        generate();
        finishGeneration();
    }
    // Still false when the generation was cancelled without kept pages. An incomplete report
    // passes and prints the pages it has.
    if (!generated_) return;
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
    viewer->generate();
    // Connecting after generate() misses nothing, since layout waits for the event loop that
    // exec() runs. Cancelling closes the dialog.
    QObject::connect(viewer, &ReportViewer::generationCancelled, &dialog, &QDialog::reject);
    dialog.exec();
}

}  // namespace fluxo::report
