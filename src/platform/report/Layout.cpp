// The layout of a report into pages: every band runs its before-print code and is laid out
// in millimetres where the page needs it (page header and title at the top, the repeated
// group headers, the bands of the rows, the page footer at the bottom); a band that does not
// fit on the rest of the page moves to the next one. Memos wrap and stretch their band,
// regions and sub-tables grow with their content, the elements below them move down. Sums add
// the rows of their scope and restart with their group; variables calculate on every row.
#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>

#include "platform/report/Format.h"
#include "platform/report/Report.h"
#include "platform/report/Text.h"

namespace fluxo::platform::report {

namespace {

// Tolerance in millimetres for comparing sums of doubles, so that a band filling the page exactly
// still counts as fitting.
constexpr double kEps = 1e-6;

// The result of laying out one element or band. Each enclosing level translates the items by its
// own offset, until put() adds the page margins.
struct Laid {
    double height = 0;
    QList<PageItem> items;  // relative to the laid-out element's top left
};

// Goes down into regions but not into sub-reports: their sums and variables run on the rows of
// their own pipeline and are driven by layoutSubReport(). The pointers are borrowed from the
// elements.
void collectCalcs(const ElementContainer& c, std::vector<Sum*>& sums,
                  std::vector<Variable*>& vars) {
    for (const auto& e : c.elements()) {
        if (auto* s = dynamic_cast<Sum*>(e.get()))
            sums.push_back(s);
        else if (auto* v = dynamic_cast<Variable*>(e.get()))
            vars.push_back(v);
        else if (auto* r = dynamic_cast<Region*>(e.get()))
            collectCalcs(*r, sums, vars);
    }
}

}  // namespace

// The state of one pass over the report. y and limit are measured from the top of the printable
// area, without the margins; hasBody tells whether placeBand() has put a band on the current page;
// open holds the groups whose header is placed and whose footer is not, outermost first. page
// points into the report's page list and is valid only until the next page is appended.
struct LayoutState {
    Report& r;
    int knownPageCount;  // -1 while unknown
    QDateTime now;
    QLocale locale;
    Page* page = nullptr;
    double y = 0;
    double limit = 0;
    bool hasBody = false;
    std::vector<Group*> open;

    LayoutState(Report& report, int count, QDateTime when)
        : r(report), knownPageCount(count), now(std::move(when)) {}

    QString textOf(TextElement& e, Pipeline* p) {
        switch (e.kind()) {
            case Element::Kind::Label:
                return static_cast<Label&>(e).text();
            case Element::Kind::DBText: {
                auto& f = static_cast<DBText&>(e);
                // An element's own pipeline wins over that of the band it stands in.
                Pipeline* src = f.pipeline() ? f.pipeline() : p;
                if (!src) return QString();
                return fieldText(*src, f.field(), e.displayFormat(), e.blankWhenZero());
            }
            case Element::Kind::Memo: {
                auto& m = static_cast<Memo&>(e);
                if (m.field().isEmpty()) return m.text();
                Pipeline* src = m.pipeline() ? m.pipeline() : p;
                return src ? fieldText(*src, m.field(), e.displayFormat(), false) : QString();
            }
            case Element::Kind::Sum:
                return formatValue(QVariant::fromValue(static_cast<Sum&>(e).value()),
                                   e.displayFormat(), e.blankWhenZero(), locale);
            case Element::Kind::Variable:
                return formatValue(static_cast<Variable&>(e).value(), e.displayFormat(),
                                   e.blankWhenZero(), locale);
            case Element::Kind::SystemVariable:
                return systemText(static_cast<SystemVariable&>(e));
            default:
                return QString();
        }
    }

    // An unknown field is an error of the report and throws, while a null value or a current row
    // outside the data, as with no rows at all, prints as empty.
    QString fieldText(Pipeline& p, const QString& field, const QString& format, bool blank) {
        const int idx = p.fieldIndex(field);
        if (idx < 0)
            throw ReportError(
                QStringLiteral("Campo '%1' inexistente em '%2'").arg(field, p.name()));
        const int row = p.currentRow();
        if (row < 0 || row >= p.rowCount() || p.isNull(row, idx)) return QString();
        QVariant v = p.value(row, idx);
        const int type = v.metaType().id();
        if (type != QMetaType::QString && type != QMetaType::QDate &&
            type != QMetaType::QDateTime && type != QMetaType::Bool) {
            // Numbers are taken again from their exact text, so that formatting works on decimal
            // digits instead of a double. When the text does not parse, the value stays as it
            // came.
            if (auto d = Decimal::fromText(p.exactText(row, idx))) v = QVariant::fromValue(*d);
        }
        return formatValue(v, format, blank, locale);
    }

    // Needs a current page, so startPage() must have run. While the page count is unknown a "?"
    // takes its place, and a pass that is given the count prints the number.
    QString systemText(SystemVariable& s) {
        const QString count =
            knownPageCount > 0 ? QString::number(knownPageCount) : QStringLiteral("?");
        switch (s.type()) {
            case SystemVariable::Type::PageNo:
                return QString::number(page->number);
            case SystemVariable::Type::PageCount:
                return count;
            case SystemVariable::Type::PageNoOfCount: {
                const QString tpl = s.displayFormat().isEmpty() ? QStringLiteral("Página %1 de %2")
                                                                : s.displayFormat();
                // The display format serves here as a template: %1 takes the page number and %2
                // the count.
                return tpl.arg(page->number).arg(count);
            }
            case SystemVariable::Type::Date:
                // now is set once for the pass, so every page shows the same moment even when the
                // run crosses midnight.
                return formatDateTime(now, s.displayFormat().isEmpty()
                                               ? QStringLiteral("dd/mm/yyyy")
                                               : s.displayFormat());
            case SystemVariable::Type::Time:
                return formatDateTime(
                    now, s.displayFormat().isEmpty() ? QStringLiteral("hh:nn") : s.displayFormat());
            case SystemVariable::Type::DateTime:
                return formatDateTime(now, s.displayFormat().isEmpty()
                                               ? QStringLiteral("dd/mm/yyyy hh:nn")
                                               : s.displayFormat());
        }
        return QString();
    }

    // Lays out the elements of a band or region; items relative to its top left.
    Laid layoutContainer(const ElementContainer& c, double designHeight, const QString& bandName,
                         Pipeline* p) {
        // natural is the height the element takes after layout, growth is natural minus the
        // designed height, and shift is how far the elements above push it down.
        struct Placed {
            Element* e;
            double top = 0, natural = 0, growth = 0, shift = 0;
            Laid content;  // memos, regions, sub-tables
            bool stretcher = false;
        };
        std::vector<Placed> placed;
        placed.reserve(c.elements().size());
        bool anyGrowth = false;
        for (const auto& up : c.elements()) {
            Element* e = up.get();
            // A hidden element takes no part at all: it neither prints, nor stretches the band,
            // nor pushes others down.
            if (!e->isVisible()) continue;
            Placed pl;
            pl.e = e;
            const QRectF g = e->geometry();
            pl.top = g.top();
            pl.natural = g.height();
            if (e->kind() == Element::Kind::Memo) {
                auto& m = static_cast<Memo&>(*e);
                pl.content = layoutMemo(m, p, bandName);
                pl.stretcher = m.stretch();
                if (m.stretch()) pl.natural = std::max(g.height(), pl.content.height);
            } else if (e->kind() == Element::Kind::Region) {
                auto& rg = static_cast<Region&>(*e);
                pl.content = layoutContainer(rg, g.height(), bandName, p);
                pl.stretcher = true;
                pl.natural = std::max(g.height(), pl.content.height);
            } else if (e->kind() == Element::Kind::SubReport) {
                pl.content = layoutSubReport(static_cast<SubReport&>(*e), bandName);
                pl.stretcher = true;
                // Unlike a memo or region, a sub-report takes just the height of its content, so
                // its growth is negative when it has few rows.
                pl.natural = pl.content.height;
            }
            pl.growth = pl.natural - g.height();
            if (pl.stretcher && std::abs(pl.growth) > kEps) anyGrowth = true;
            placed.push_back(std::move(pl));
        }
        if (anyGrowth) {
            std::vector<Placed*> order;
            for (auto& pl : placed) order.push_back(&pl);
            // Sorting by top makes the shift of each stretcher final before the elements below it
            // read it. The sort runs over pointers, so placed keeps the design order, in which the
            // items are output.
            std::stable_sort(order.begin(), order.end(),
                             [](Placed* a, Placed* b) { return a->top < b->top; });
            for (size_t i = 0; i < order.size(); ++i) {
                // Only stretchers that end above this element in the design push it. A memo at top
                // 10 with height 5 that grows to 12 has growth 7: an element designed at 15 moves
                // to 22, while one at 12, beside the memo, stays. Starting from 0 means that a
                // shrunken sub-report never pulls an element above its designed place.
                double shift = 0;
                for (size_t j = 0; j < i; ++j) {
                    Placed* s = order[j];
                    if (!s->stretcher) continue;
                    const double bottom = s->top + s->e->geometry().height();
                    if (bottom <= order[i]->top + kEps)
                        shift = std::max(shift, s->shift + s->growth);
                }
                order[i]->shift = shift;
            }
        }
        // The designed height is a minimum. Whatever reaches below it makes the band taller, and
        // extra is what the elements that stretch with the band gain.
        double height = designHeight;
        for (const auto& pl : placed) height = std::max(height, pl.top + pl.shift + pl.natural);
        const double extra = height - designHeight;

        Laid out;
        out.height = height;
        for (auto& pl : placed) {
            const QRectF g = pl.e->geometry();
            const double top = pl.top + pl.shift;
            // These were laid out on their own and their items carry name and band already, so
            // they only need moving to the element's place.
            if (pl.stretcher || pl.e->kind() == Element::Kind::Memo) {
                for (PageItem it : pl.content.items) {
                    it.rect.translate(g.left(), top);
                    out.items.append(std::move(it));
                }
                continue;
            }
            PageItem it;
            it.name = pl.e->name();
            it.band = bandName;
            const double h = g.height() + (pl.e->stretchWithBand() ? extra : 0);
            it.rect = QRectF(g.left(), top, g.width(), h);
            switch (pl.e->kind()) {
                case Element::Kind::Line: {
                    auto& l = static_cast<Line&>(*pl.e);
                    it.kind = PageItem::Kind::Line;
                    it.penPt = l.weight();
                    it.color = l.color();
                    // A line is a rectangle without thickness, lying on the top edge of its
                    // element when horizontal and on the left edge when vertical.
                    if (l.orientation() == Qt::Horizontal)
                        it.rect.setHeight(0);
                    else
                        it.rect.setWidth(0);
                    break;
                }
                case Element::Kind::Shape: {
                    auto& s = static_cast<Shape&>(*pl.e);
                    it.kind = PageItem::Kind::Box;
                    it.fill = s.fill();
                    it.penPt = s.outlineWeight();
                    break;
                }
                case Element::Kind::CheckBox:
                    it.kind = PageItem::Kind::CheckBox;
                    it.checked = static_cast<CheckBox&>(*pl.e).isChecked();
                    it.penPt = 0.5;
                    break;
                default: {
                    // The cast relies on every kind not handled above being a text element; a new
                    // kind without text needs its own case.
                    auto& t = static_cast<TextElement&>(*pl.e);
                    it.kind = PageItem::Kind::Text;
                    it.text = textOf(t, p);
                    const Font f = t.font();
                    it.font = toQFont(f);
                    if (t.clipToWidth())
                        it.text =
                            clipText(it.text, QFontMetricsF(it.font), g.width(), t.alignment());
                    it.color = f.color;
                    it.alignment = t.alignment();
                    break;
                }
            }
            out.items.append(std::move(it));
        }
        return out;
    }

    Laid layoutMemo(Memo& m, Pipeline* p, const QString& bandName) {
        const QRectF g = m.geometry();
        const Font f = m.font();
        const QFont qf = toQFont(f);
        const QFontMetricsF fm(qf);
        const QString text = textOf(m, p);
        const QStringList lines = wrapText(text, fm, g.width());
        const double lineHeight = fm.lineSpacing() / kUnitsPerMm;
        Laid out;
        PageItem it;
        it.kind = PageItem::Kind::Text;
        it.name = m.name();
        it.band = bandName;
        it.text = lines.join('\n');
        it.font = qf;
        it.color = f.color;
        it.alignment = m.alignment();
        it.lineHeight = lineHeight;
        const double needed = lines.size() * lineHeight;
        // Four lines of 4 mm need 16 mm: a 10 mm memo that stretches becomes 16 high, one that
        // does not stays at 10, though its item still carries all the lines.
        out.height = m.stretch() ? std::max(g.height(), needed) : g.height();
        it.rect = QRectF(0, 0, g.width(), out.height);
        out.items.append(it);
        return out;
    }

    Laid layoutBand(Band& b, Pipeline* p) { return layoutContainer(b, b.height(), b.name(), p); }

    // Lays out all rows of the sub-report as one block, which the enclosing band then carries as a
    // whole. This runs each time that band is laid out, so it may happen twice for one printed
    // band.
    Laid layoutSubReport(SubReport& s, const QString& bandName) {
        Pipeline* p = s.pipeline();
        std::vector<Sum*> sums;
        std::vector<Variable*> vars;
        for (Band* b : {s.titleIfAny(), s.detail(), s.summaryIfAny()})
            if (b) collectCalcs(*b, sums, vars);
        // Starting afresh here keeps the totals right when the same sub-report is laid out again.
        for (Sum* sum : sums) sum->reset();
        Laid out;
        auto append = [&](Band* b) {
            if (!b) return;
            // The before-print code runs before the visibility test because it may show or hide
            // the band.
            b->runBeforePrint();
            if (!b->isVisible()) return;
            Laid l = layoutBand(*b, p);
            for (PageItem it : l.items) {
                it.rect.translate(0, out.height);
                out.items.append(std::move(it));
            }
            out.height += l.height;
        };
        int rows = 0;
        // Without a pipeline there are no rows, but the title and summary are still laid out.
        if (p) {
            p->open();
            rows = p->rowCount();
            p->first();
        }
        append(s.titleIfAny());
        for (int row = 0; row < rows; ++row) {
            // The row must be current before the variables calculate and the detail reads its
            // fields. Sums and variables come before the detail, so a running total includes the
            // row it is printed on. The last row stays current for the summary.
            p->setCurrentRow(row);
            for (Sum* sum : sums) sum->add(p->decimal(row, sum->field()));
            for (Variable* v : vars) v->calc();
            append(s.detail());
        }
        append(s.summaryIfAny());
        (void)bandName;
        return out;
    }

    void put(const Laid& l, double top) {
        const double dx = r.margins_.left(), dy = r.margins_.top() + top;
        for (const PageItem& it : l.items) {
            PageItem c = it;
            c.rect.translate(dx, dy);
            page->items.append(std::move(c));
        }
    }

    // A band printed where the page needs it (headers), without moving to a new page.
    void placeFixed(Band* b) {
        // Does not test whether the band fits and leaves hasBody alone. startPage() calls this, so
        // a page change from here would start pages without end.
        if (!b) return;
        b->runBeforePrint();
        if (!b->isVisible()) return;
        Laid l = layoutBand(*b, r.pipeline_);
        put(l, y);
        y += l.height;
    }

    void placeBand(Band* b) {
        if (!b) return;
        // When the band does not fit, the second round runs the before-print code and the layout
        // again on the new page, since texts such as the page number have changed. Before-print
        // code can therefore run twice for one printed band.
        for (int attempt = 0; attempt < 2; ++attempt) {
            b->runBeforePrint();
            if (!b->isVisible()) return;
            Laid l = layoutBand(*b, r.pipeline_);
            // With limit 250 and y at 240, a band of 15 would end at 255 and moves on. A page
            // without a body band takes the band whatever its height, so one taller than a page
            // does not move on forever.
            if (attempt == 0 && hasBody && y + l.height > limit + kEps) {
                finishPage();
                startPage();
                continue;
            }
            put(l, y);
            y += l.height;
            hasBody = true;
            return;
        }
    }

    void startPage() {
        r.pages_.append(Page());
        // Taken again after each append, because the list may have moved its pages in memory.
        page = &r.pages_.last();
        page->number = int(r.pages_.size());
        y = 0;
        hasBody = false;
        const double printable = r.printableSize().height();
        limit = printable;
        // Room for the footer is set aside before any band is placed, using its designed height.
        if (r.pageFooter_ && r.pageFooter_->isVisible()) limit -= r.pageFooter_->height();
        r.setStatus(QStringLiteral("Gerando página %1").arg(page->number));
        placeFixed(r.pageHeader_.get());
        if (page->number == 1) placeFixed(r.title_.get());
        // Outer groups come first, so the repeated headers stand in the same order as when the
        // groups were opened.
        for (Group* g : open)
            if (g->reprintHeaderOnNewPage()) placeFixed(g->header());
    }

    void finishPage() {
        Band* f = r.pageFooter_.get();
        if (!f) return;
        f->runBeforePrint();
        if (!f->isVisible()) return;
        Laid l = layoutBand(*f, r.pipeline_);
        // Placed from the bottom edge up, wherever the body ended: with 277 mm printable, a footer
        // of 12 starts at 265.
        put(l, r.printableSize().height() - l.height);
    }
};


// Lays out the whole report once, appending to pages_. The list has to be empty on entry, because
// page numbers come from its size and the title is printed only on page 1.
void Report::runPass(int knownPageCount) {
    LayoutState st(*this, knownPageCount,
                   fixedNow_.isValid() ? fixedNow_ : QDateTime::currentDateTime());
    if (beforePrint_) beforePrint_(*this);

    std::vector<Sum*> sums;
    std::vector<Variable*> vars;
    for (Band* b :
         {title_.get(), pageHeader_.get(), detail_.get(), summary_.get(), pageFooter_.get()})
        if (b) collectCalcs(*b, sums, vars);
    for (const auto& g : groups_) {
        collectCalcs(*g->header(), sums, vars);
        collectCalcs(*g->footer(), sums, vars);
    }
    // A sum placed in a group's band belongs to that group unless told otherwise.
    for (Sum* s : sums) {
        // Without an explicit choice a sum restarts with the group whose band holds it. In a band
        // of no group the reset group is null, and the sum runs over the whole report.
        if (!s->resetGroupSet_) {
            Band* b = s->parent() ? s->parent()->band() : nullptr;
            s->resetGroup_ = b ? b->group() : nullptr;
        }
        s->reset();
    }

    int rows = 0;
    std::vector<int> breakIndex;
    if (pipeline_) {
        pipeline_->open();
        rows = pipeline_->rowCount();
        for (const auto& g : groups_) {
            // Break fields are looked up before the first page starts, so a wrong name throws
            // before anything is laid out. breakIndex runs parallel to groups_.
            const int idx = pipeline_->fieldIndex(g->breakField());
            if (idx < 0)
                throw ReportError(QStringLiteral("Campo '%1' inexistente em '%2'")
                                      .arg(g->breakField(), pipeline_->name()));
            breakIndex.push_back(idx);
        }
        // Makes the first row current for the page header and title, which are placed before the
        // row loop.
        pipeline_->first();
    }

    const int ngroups = int(groups_.size());
    auto openGroup = [&](int j) {
        Group* g = groups_[j].get();
        for (Sum* s : sums)
            if (s->resetGroup_ == g) s->reset();
        st.placeBand(g->header());
        // Added only after its header is placed: if the header itself moves to a new page,
        // startPage() must not reprint it there as well.
        st.open.push_back(g);
    };
    auto closeGroup = [&](int j) {
        // The group is still open while its footer is placed, so a footer that moves to a new page
        // gets the repeated header above it.
        st.placeBand(groups_[j]->footer());
        st.open.pop_back();
    };
    auto key = [&](int row, int idx) {
        // The "=" keeps a null apart from an empty text: the null gives "", the empty text "=".
        return pipeline_->isNull(row, idx) ? QString() : '=' + pipeline_->exactText(row, idx);
    };

    st.startPage();
    for (int row = 0; row < rows; ++row) {
        // ngroups stands for no break; the first row opens every group.
        int firstBreak = row == 0 ? 0 : ngroups;
        if (row > 0) {
            for (int j = 0; j < ngroups; ++j) {
                // The outermost change decides. With groups by state and city, going from
                // SP/Centro to RJ/Centro breaks at 0, so the city group also closes and reopens
                // though its value is the same.
                if (key(row - 1, breakIndex[j]) != key(row, breakIndex[j])) {
                    firstBreak = j;
                    break;
                }
            }
            if (firstBreak < ngroups) {
                // Footers belong to the rows just ended, so the previous row is made current while
                // they print, innermost group first.
                pipeline_->setCurrentRow(row - 1);
                for (int j = ngroups - 1; j >= firstBreak; --j) closeGroup(j);
            }
        }
        pipeline_->setCurrentRow(row);
        for (int j = firstBreak; j < ngroups; ++j) openGroup(j);
        // Comes after the groups are opened, or their reset would drop this row from the new
        // totals, and before the detail, so running totals include it.
        for (Sum* s : sums) s->add(pipeline_->decimal(row, s->field()));
        for (Variable* v : vars) v->calc();
        st.placeBand(detail_.get());
    }
    // With no rows no group was opened, so there is none to close; the summary and page footer
    // still print.
    if (rows > 0) {
        pipeline_->setCurrentRow(rows - 1);
        for (int j = ngroups - 1; j >= 0; --j) closeGroup(j);
    }
    st.placeBand(summary_.get());
    st.finishPage();
}

}  // namespace fluxo::platform::report
