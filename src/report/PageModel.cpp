// Looking items up on a page, and the compact store of generated pages (see PageModel.h).
#include "report/PageModel.h"

#include "report/Elements.h"

namespace fluxo::report {

// The pointer leads into items, so it stays good until that list changes; a name that isn't there
// gives nullptr.
const PageItem* Page::find(const QString& name) const {
    for (const auto& i : items)
        if (i.name == name) return &i;
    return nullptr;
}

QList<const PageItem*> Page::findAll(const QString& name) const {
    QList<const PageItem*> out;
    for (const auto& i : items)
        if (i.name == name) out << &i;
    return out;
}

QStringList Page::texts() const {
    QStringList out;
    for (const auto& i : items)
        if (i.kind == PageItem::Kind::Text) out << i.text;
    return out;
}

// Items hold indexes into both tables, so pages and tables go together. The shrink is needed
// because clearing a vector keeps its capacity.
void PageStore::clear() {
    pages_.clear();
    pages_.shrink_to_fit();
    styles_.clear();
    sources_.clear();
    sourceIndex_.clear();
}

// The reference holds until the next append, which may move the pages.
PageStore::StoredPage& PageStore::append(int number) {
    pages_.emplace_back();
    pages_.back().number = number;
    return pages_.back();
}

// A negative count, or one not below the current size, changes nothing. The style and source
// tables keep their entries, so the indexes in the remaining pages stay right.
void PageStore::truncate(int count) {
    if (count >= 0 && size_t(count) < pages_.size()) pages_.resize(size_t(count));
}

quint16 PageStore::styleIndex(const Style& s) {
    const qsizetype i = styles_.indexOf(s);
    if (i >= 0) return quint16(i);
    // Checked before appending: 65 536 entries are accepted, the last with index 65 535, the
    // highest a quint16 holds.
    if (styles_.size() > 0xffff) throw ReportError(QStringLiteral("Relatório com estilos demais"));
    styles_.append(s);
    return quint16(styles_.size() - 1);
}

quint16 PageStore::sourceIndex(const QString& element, const QString& band) {
    // The null character keeps pairs apart: "ab" with "c" and "a" with "bc" would otherwise share
    // one key.
    const QString key = element + QChar(0) + band;
    const auto found = sourceIndex_.constFind(key);
    if (found != sourceIndex_.cend()) return *found;
    if (sources_.size() > 0xffff)
        throw ReportError(QStringLiteral("Relatório com elementos demais"));
    sources_.append({element, band});
    const auto i = quint16(sources_.size() - 1);
    sourceIndex_.insert(key, i);
    return i;
}

Page PageStore::page(int index) const {
    const StoredPage& sp = at(index);
    Page p;
    p.number = sp.number;
    p.items.reserve(qsizetype(sp.items.size()));
    for (const Item& it : sp.items) {
        const Style& s = styles_[it.style];
        PageItem pi;
        pi.kind = it.kind;
        pi.name = sources_[it.source].first;
        pi.band = sources_[it.source].second;
        pi.rect = it.rect;
        pi.text = sp.textOf(it).toString();
        if (it.kind == PageItem::Kind::Text) pi.font = s.font;
        pi.color = s.color;
        pi.fill = s.fill;
        pi.penPt = s.penPt;
        pi.alignment = s.alignment;
        pi.lineHeight = s.lineHeight;
        pi.checked = it.checked;
        p.items.append(std::move(pi));
    }
    return p;
}

// Counts reserved capacity, two bytes per text character; the shared style and source tables are
// left out.
qint64 PageStore::bytes() const {
    qint64 n = qint64(pages_.capacity() * sizeof(StoredPage));
    for (const StoredPage& p : pages_)
        n += qint64(p.items.capacity() * sizeof(Item)) + p.text.capacity() * 2;
    return n;
}

}  // namespace fluxo::report
