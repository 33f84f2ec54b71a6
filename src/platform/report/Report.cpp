// The report itself: page setup, its bands and groups, the device it prints to, and
// generation (the layout of every page, cached until the next generation).
#include "platform/report/Report.h"

namespace fluxo::platform::report {

Report::Report(QString name) : name_(std::move(name)) {}
Report::~Report() = default;

void Report::setA4(bool landscape) {
    paper_ = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

void Report::setMargins(double top, double bottom, double left, double right) {
    // QMarginsF takes left, top, right, bottom, unlike this method's parameters.
    margins_ = QMarginsF(left, top, right, bottom);
}

QSizeF Report::printableSize() const {
    // With the defaults this is 210 - 12.7 = 197.3 mm by 297 - 12.7 = 284.3 mm.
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

Element* Report::find(const QString& name) const {
    // Reads the members directly because the accessors would create missing bands. The first match
    // wins: the fixed bands in this order, then the groups as added, header before footer.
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
    // The check comes before the assignment, so a rejected name leaves the previous device in
    // place.
    if (device != "Screen" && device != "Printer" && device != "PDFFile")
        throw ReportError(QStringLiteral("Dispositivo de saída desconhecido: %1").arg(device));
    device_ = device;
}

void Report::setStatus(const QString& s) {
    // Stored before the handler runs, so a handler that reads statusText() gets the new text.
    statusText_ = s;
    if (status_) status_(s);
}

void Report::generate() {
    // Cleared first and set only after the layout succeeds: if a pass throws, the next pages()
    // call generates again instead of serving partial pages.
    generated_ = false;
    pages_.clear();
    if (twoPass_) {
        // -1 stands for a page count not known yet. If this pass yields 3 pages, they are dropped
        // and the second pass runs with 3.
        runPass(-1);
        const int count = int(pages_.size());
        pages_.clear();
        runPass(count);
    } else {
        runPass(-1);
    }
    generated_ = true;
    setStatus(QStringLiteral("%1 página(s)").arg(pages_.size()));
}

const QList<Page>& Report::pages() {
    // Setters such as setMargins() and setPipeline() leave the cache alone, so a change made after
    // generation shows only once generate() runs again.
    if (!generated_) generate();
    return pages_;
}

int Report::pageCount() {
    return int(pages().size());
}

}  // namespace fluxo::platform::report
