// The report itself: page setup, its bands and groups, the device it prints to, and
// generation (the layout of every page, cached until the next generation).
#include "report/Report.h"

namespace fluxo::report {

Report::Report(QString name) : name_(std::move(name)) {}
Report::~Report() = default;

void Report::setA4(bool landscape) {
    paper_ = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

QSizeF Report::printableSize() const {
    // With the default margins, A4 portrait leaves 210 - 6.35 - 6.35 = 197.3 mm by 297 - 6.35 -
    // 6.35 = 284.3 mm.
    return QSizeF(paper_.width() - margins_.left() - margins_.right(),
                  paper_.height() - margins_.top() - margins_.bottom());
}

Band* Report::title() {
    if (!title_) title_ = std::make_unique<Band>(Band::Type::Title, "Title", 0);
    return title_.get();
}
Band* Report::pageHeader() {
    if (!pageHeader_) pageHeader_ = std::make_unique<Band>(Band::Type::PageHeader, "Header", 0);
    return pageHeader_.get();
}
Band* Report::detail() {
    if (!detail_) detail_ = std::make_unique<Band>(Band::Type::Detail, "Detail", 5);
    return detail_.get();
}
Band* Report::summary() {
    if (!summary_) summary_ = std::make_unique<Band>(Band::Type::Summary, "Summary", 0);
    return summary_.get();
}
Band* Report::pageFooter() {
    if (!pageFooter_) pageFooter_ = std::make_unique<Band>(Band::Type::PageFooter, "Footer", 0);
    return pageFooter_.get();
}

Group* Report::addGroup(const QString& name, const QString& breakField) {
    // Each group has its own allocation, so pointers returned earlier stay valid when the vector
    // grows.
    groups_.push_back(std::make_unique<Group>(name, breakField));
    return groups_.back().get();
}

Group* Report::group(const QString& name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g.get();
    return nullptr;
}

// Looks only at bands that exist and creates none. When a name occurs twice the first hit wins:
// the five bands in the order listed, then each group's header before its footer.
Element* Report::find(const QString& name) const {
    for (const auto* b :
         {title_.get(), pageHeader_.get(), detail_.get(), summary_.get(), pageFooter_.get()})
        if (b)
            if (Element* e = b->find(name)) return e;
    for (const auto& g : groups_) {
        if (Element* e = g->header()->find(name)) return e;
        if (Element* e = g->footer()->find(name)) return e;
    }
    return nullptr;
}

void Report::setDeviceType(const QString& device) {
    // Checked before it is stored, so an unknown name leaves the earlier device in place.
    if (device != "Screen" && device != "Printer" && device != "PDFFile")
        throw ReportError(QStringLiteral("Dispositivo de saída desconhecido: %1").arg(device));
    device_ = device;
}

void Report::setStatus(const QString& s) {
    statusText_ = s;
    if (status_) status_(s);
}

void Report::generate() {
    beginGeneration();
    advanceGeneration();
}

void Report::beginGeneration() {
    // The old run holds a pointer to store_, so it goes before the store is emptied.
    run_.reset();
    store_.clear();
    model_.clear();
    modelBuilt_ = false;
    generated_ = false;
    pageCount_ = -1;
    cancelRequested_ = false;
    keepPages_ = false;
    incomplete_ = false;
    // Taken once and handed to both passes, so they work with the same date and time.
    now_ = QDateTime::currentDateTime();
    counting_ = twoPass_;
    // The counting pass gets no store; -1 says that the page count is not known yet.
    run_ = std::make_unique<LayoutRun>(*this, counting_ ? nullptr : &store_, -1, now_);
}

bool Report::advanceGeneration(const std::function<bool()>& pause) {
    // With no run under way, the answer is whether finished pages are cached.
    if (!run_) return generated_;
    // Stops between rows when asked to pause or to cancel.
    const auto stop = [&] { return cancelRequested_.load() || (pause && pause()); };
    try {
        for (;;) {
            throwIfCancelled();
            if (!run_->advance(stop)) {
                // advance() also answers false when stop() saw a cancellation; this tells that
                // apart from a pause.
                throwIfCancelled();
                return false;
            }
            if (counting_) {
                // If the counting pass ends with 12 pages, the second run starts over with the
                // store and a page count of 12, and the loop goes round once more.
                pageCount_ = run_->pagesFinished();
                counting_ = false;
                run_ = std::make_unique<LayoutRun>(*this, &store_, pageCount_, now_);
                continue;
            }
            run_.reset();
            break;
        }
    } catch (...) {
        const bool cancelled = cancelRequested_.load();
        // Tried before abandonGeneration(), which would empty the store that holds the pages to
        // keep.
        if (cancelled && keepPagesLaidOut()) throw ReportCancelled();
        abandonGeneration();
        // A statement cancelled on the server fails with a database error: it was the user's.
        if (cancelled) throw ReportCancelled();
        throw;
    }
    // Set before the status and progress handlers run, so a handler that calls pageCount() or
    // page() gets the cached pages instead of starting a new generation.
    generated_ = true;
    pageCount_ = store_.size();
    setStatus(QStringLiteral("%1 página(s)").arg(store_.size()));
    if (progress_) progress_(store_.size(), pageCount_);
    return true;
}

// Leaves cancelRequested_ as it is; beginGeneration() clears it.
void Report::abandonGeneration() {
    incomplete_ = false;
    keepPages_ = false;
    run_.reset();
    store_.clear();
    model_.clear();
    modelBuilt_ = false;
    generated_ = false;
    counting_ = false;
    pageCount_ = -1;
}

int Report::pagesReady() const {
    if (generated_) return store_.size();
    // Pages finished by the counting pass were never stored, so none of them can be shown.
    if (!run_ || counting_) return 0;
    return run_->pagesFinished();
}

int Report::knownPageCount() const {
    return pageCount_;
}

void Report::pageLaidOut(int finished, bool stored) {
    // In a one-pass report the count passed here is still -1; the real one comes with the last
    // call from advanceGeneration().
    if (stored && progress_) progress_(finished, pageCount_);
}

void Report::cancel() {
    // The flag goes up before the handler runs: when the handler makes the statement fail,
    // advanceGeneration() must already find the request to report a cancellation rather than a
    // database error.
    cancelRequested_ = true;
    if (cancelHandler_) cancelHandler_();
}

void Report::cancelKeepingPages() {
    // Set before cancel(), since the generating thread may react at once and would otherwise drop
    // the pages.
    keepPages_ = true;
    cancel();
}

bool Report::keepPagesLaidOut() {
    if (!keepPages_.load() || !run_ || counting_ || run_->pagesFinished() <= 0) return false;
    // Read before run_ is released. With 7 pages finished and an eighth under way, the store is
    // cut back to 7.
    const int kept = run_->pagesFinished();
    run_.reset();
    store_.truncate(kept);
    model_.clear();
    modelBuilt_ = false;
    generated_ = true;
    incomplete_ = true;
    pageCount_ = store_.size();
    // The request is spent: the pages kept print and write as any others.
    cancelRequested_ = false;
    keepPages_ = false;
    setStatus(QStringLiteral("%1 página(s), relatório incompleto").arg(store_.size()));
    return true;
}

void Report::throwIfCancelled() const {
    if (cancelRequested_.load()) throw ReportCancelled();
}

void Report::finishGeneration() {
    // Pages kept from a stopped generation count as generated too, so an incomplete report is not
    // laid out again here.
    if (generated_) return;
    if (!run_) beginGeneration();
    // No pause is passed, so a generation already begun goes on from where it stopped to its end,
    // or throws.
    advanceGeneration();
}

const QList<Page>& Report::pages() {
    finishGeneration();
    // The list is built once per generation. The reference returned points into the report, and
    // the next beginGeneration() empties that list.
    if (!modelBuilt_) {
        model_.clear();
        model_.reserve(store_.size());
        for (int i = 0; i < store_.size(); ++i) model_.append(store_.page(i));
        modelBuilt_ = true;
    }
    return model_;
}

int Report::pageCount() {
    finishGeneration();
    return store_.size();
}

Page Report::page(int index) {
    finishGeneration();
    // An index outside the cached pages gives an empty Page instead of an error.
    return index >= 0 && index < store_.size() ? store_.page(index) : Page();
}

}  // namespace fluxo::report
