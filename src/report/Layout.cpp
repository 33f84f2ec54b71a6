// The layout of a report into pages: every band runs its before-print code and is laid out
// in millimetres where the page needs it (page header and title at the top, the repeated
// group headers, the bands of the rows, the page footer at the bottom); a band that does not
// fit on the rest of the page moves to the next one. Memos wrap and stretch their band,
// regions and sub-tables grow with their content, the elements below them move down. Sums add
// the rows of their scope and restart with their group; variables calculate on every row.
// A pass runs in steps that stop between rows (see Layout.h).
#include "report/Layout.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/Format.h"
#include "report/Report.h"
#include "report/Text.h"

namespace fluxo::report {

namespace {

// Turns the bands and rows of a report into pages of placed items, or only counts the pages when
// there is no store. advance() drives the pass: start() gathers the sums and variables and begins
// page 1, layRow() handles one row with its group changes, end() closes the groups and the last
// page. Bands go through layoutContainer(), which gives a Laid relative to the band, and put()
// moves that onto the store's last page. LayoutState carries the cursor, the open groups and the
// caches between these calls, so their order decides what a band shows.
constexpr double kEps = 1e-6;

// A band, region or sub-table laid out: its height and its items, placed relative to its top
// left, with their texts one after the other.
struct Laid {
    double height = 0;
    std::vector<PageStore::Item> items;
    QString text;

    // Adds the items of a part laid out inside this one, moved by (dx, dy).
    void take(const Laid& part, double dx, double dy) {
        // Item texts are slices of one string. With 5 characters already here, an item starting at
        // 3 in the part starts at 8 in the whole, so the offset is taken before the part's text is
        // appended.
        const auto offset = quint32(text.size());
        for (PageStore::Item it : part.items) {
            it.rect.translate(dx, dy);
            it.textStart += offset;
            items.push_back(it);
        }
        text += part.text;
    }
};

// Goes down into regions and does not look at visibility, so a hidden sum still adds its rows.
// Sub-tables are not entered: layoutSubReport() collects theirs and feeds them with the rows of
// their own pipeline.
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

// What the layout keeps about an element from one row to the next: the index of its name in
// the page store, its look, and the index of its field in the pipeline.
struct ElementInfo {
    QString band;  // band name the source index was taken for
    int source = -1;
    // True while style matches the look kept below. fontOf() clears it when the font changes,
    // because tag() compares the other parts of the look but not the font.
    bool styled = false;
    Font font;
    QFont qfont;
    TextMeasure* measure = nullptr;  // of qfont, once needed
    // Texts cut to the element's width, by the text as it came (the same names come again and
    // again in a long report) for one width and alignment; emptied when the font changes.
    QHash<QString, QString> clipped;
    double clipWidth = 0;
    Qt::Alignment clipAlignment;
    Qt::Alignment alignment;
    QColor color, fill;
    double penPt = 0, lineHeight = 0;
    quint16 style = 0;
    // The index in field holds for this pipeline only; with another one fieldOf() looks the name
    // up again.
    const Pipeline* pipeline = nullptr;
    int field = -1;
    // The last value of a field shown and its text: a field keeps its value over many rows
    // (the day, the company).
    bool shown = false;
    QVariant shownValue;
    QString shownFormat, shownText;
    bool shownBlank = false;
};

}  // namespace

// The state of one pass, kept between steps by LayoutRun. It refers to the report, store, elements
// and groups by address, and element addresses are the keys of info, so all of them have to stay
// alive and in place until the pass ends.
struct LayoutState {
    Report& r;
    PageStore* store;    // nullptr: measuring only
    int knownPageCount;  // -1 while unknown
    QDateTime now;
    QLocale locale = core::formatLocale();
    // The page being filled, counted from 1. While rows are laid out, finished is one behind it,
    // as it counts pages with their footer placed.
    int pageNo = 0;
    int finished = 0;
    // Where the next band goes, in millimetres below the top margin.
    double y = 0;
    // The lowest point a band may reach: with 277 mm printable and a page footer of 10 mm it is
    // 267.
    double limit = 0;
    // Set once placeBand() has put a band on the page. Headers do not set it, so a band too tall
    // for any page is placed below them instead of leaving a page with headers alone.
    bool hasBody = false;
    // Groups from the outermost in, each from the moment its header is placed until its footer is.
    std::vector<Group*> open;
    std::unordered_map<const Element*, ElementInfo> info;  // references stay valid
    // Held by pointer, so the addresses kept in ElementInfo::measure survive when the vector
    // grows.
    std::vector<std::pair<QFont, std::unique_ptr<TextMeasure>>> measures;
    PageStore::Style look_;  // the look of the item being laid out
    const QFont noFont_;     // of items without text

    // The pass itself.
    enum class Phase { Start, Rows, Done } phase = Phase::Start;
    std::vector<Sum*> sums;
    // Runs parallel to sums; -1 makes layRow() read the amount by field name instead of by index.
    std::vector<int> sumFields;
    std::vector<Variable*> vars;
    // Runs parallel to the report's groups: the pipeline index of each group's break field.
    std::vector<int> breakIndex;
    std::vector<int> readRow;  // by field: the row whose amount readValue holds
    std::vector<core::Decimal> readValue;
    int rows = 0;
    // The next row to lay out, which is where a stopped pass goes on.
    int row = 0;

    LayoutState(Report& report, PageStore* pages, int count, QDateTime when)
        : r(report), store(pages), knownPageCount(count), now(std::move(when)) {}

    ElementInfo& infoOf(const Element& e) { return info[&e]; }

    // Looks the name up once per element and pipeline, as this is needed for every row. A missing
    // field is not accepted silently: it throws with the names of the field and the pipeline.
    int fieldOf(ElementInfo& in, const Pipeline& p, const QString& field) {
        if (in.pipeline != &p) {
            in.pipeline = &p;
            in.field = p.fieldIndex(field);
        }
        if (in.field < 0)
            throw ReportError(
                QStringLiteral("Campo '%1' inexistente em '%2'").arg(field, p.name()));
        return in.field;
    }

    // An element's own pipeline goes before p, the one of the band around it. With neither, a
    // field gives an empty text rather than an error.
    QString textOf(TextElement& e, Pipeline* p) {
        switch (e.kind()) {
            case Element::Kind::Label:
                return static_cast<Label&>(e).text();
            case Element::Kind::DBText: {
                auto& f = static_cast<DBText&>(e);
                Pipeline* src = f.pipeline() ? f.pipeline() : p;
                if (!src) return QString();
                return fieldText(e, *src, f.field(), e.displayFormat(), e.blankWhenZero());
            }
            case Element::Kind::Memo: {
                auto& m = static_cast<Memo&>(e);
                if (m.field().isEmpty()) return m.text();
                Pipeline* src = m.pipeline() ? m.pipeline() : p;
                return src ? fieldText(e, *src, m.field(), e.displayFormat(), false) : QString();
            }
            case Element::Kind::Sum:
                return core::formatValue(QVariant::fromValue(static_cast<Sum&>(e).value()),
                                         e.displayFormat(), e.blankWhenZero(), locale);
            case Element::Kind::Variable:
                return core::formatValue(static_cast<Variable&>(e).value(), e.displayFormat(),
                                         e.blankWhenZero(), locale);
            case Element::Kind::SystemVariable:
                return systemText(static_cast<SystemVariable&>(e));
            default:
                return QString();
        }
    }

    // Reads the pipeline's current row, so the callers must have set it. The field is looked up
    // before the row is checked: a wrong name throws even when there are no rows, while a null
    // value or a row out of range gives an empty text.
    QString fieldText(const Element& e, Pipeline& p, const QString& field, const QString& format,
                      bool blank) {
        ElementInfo& in = infoOf(e);
        const int idx = fieldOf(in, p, field);
        const int row = p.currentRow();
        if (row < 0 || row >= p.rowCount() || p.isNull(row, idx)) return QString();
        QVariant v = p.value(row, idx);
        const QMetaType type = v.metaType();
        // Numbers as exact decimals (whole numbers are exact as they come).
        if (type == QMetaType::fromType<qlonglong>()) {
            v = QVariant::fromValue(core::Decimal::fromInteger(v.toLongLong()));
        } else if (type != QMetaType::fromType<core::Decimal>() &&
                   type.id() != QMetaType::QString && type.id() != QMetaType::QDate &&
                   type.id() != QMetaType::QDateTime && type.id() != QMetaType::Bool) {
            // The other number types go through the pipeline's exact text to become decimals. A
            // text that is no number leaves the value as it came.
            if (auto d = core::Decimal::fromText(p.exactText(row, idx)))
                v = QVariant::fromValue(*d);
        }
        // The kept text is reused only if value, format and blank flag are all the same, since
        // each of them changes the result. Comparing the data pointers first settles the usual
        // case of a shared format string without reading its characters.
        if (in.shown && in.shownBlank == blank && in.shownValue == v &&
            (in.shownFormat.constData() == format.constData() || in.shownFormat == format))
            return in.shownText;
        in.shownText = core::formatValue(v, format, blank, locale);
        in.shownValue = std::move(v);
        in.shownFormat = format;
        in.shownBlank = blank;
        in.shown = true;
        return in.shownText;
    }

    // Dates and times come from now, fixed when the pass is created, so all pages show the same
    // moment even if the pass is stopped and resumed.
    QString systemText(SystemVariable& s) {
        const QString count =
            knownPageCount > 0 ? QString::number(knownPageCount) : QStringLiteral("?");
        switch (s.type()) {
            case SystemVariable::Type::PageNo:
                return QString::number(pageNo);
            case SystemVariable::Type::PageCount:
                return count;
            case SystemVariable::Type::PageNoOfCount: {
                const QString tpl = s.displayFormat().isEmpty() ? QStringLiteral("Página %1 de %2")
                                                                : s.displayFormat();
                // The first arg() fills %1 and the second %2: page 3 of 12 gives "Página 3 de 12",
                // and "Página 3 de ?" while the count is unknown. A display format of the report's
                // own needs both markers, in these roles.
                return tpl.arg(pageNo).arg(count);
            }
            case SystemVariable::Type::Date:
                return core::formatDateTime(now, s.displayFormat().isEmpty()
                                                     ? QStringLiteral("dd/mm/yyyy")
                                                     : s.displayFormat());
            case SystemVariable::Type::Time:
                return core::formatDateTime(
                    now, s.displayFormat().isEmpty() ? QStringLiteral("hh:nn") : s.displayFormat());
            case SystemVariable::Type::DateTime:
                return core::formatDateTime(now, s.displayFormat().isEmpty()
                                                     ? QStringLiteral("dd/mm/yyyy hh:nn")
                                                     : s.displayFormat());
        }
        return QString();
    }

    // The font of a text element (kept while the element's font stays the same).
    const QFont& fontOf(ElementInfo& in, const Font& f) {
        // A change of font drops everything derived from it: the style index, the measures and the
        // clipped texts. Colour is not compared here because tag() checks it as part of the look.
        if (!in.styled ||
            !(in.font.pointSize == f.pointSize && in.font.bold == f.bold &&
              in.font.italic == f.italic && in.font.underline == f.underline &&
              (in.font.family.constData() == f.family.constData() || in.font.family == f.family))) {
            in.styled = false;
            in.font = f;
            in.qfont = toQFont(f);
            in.measure = nullptr;
            in.clipped.clear();
        }
        return in.qfont;
    }

    // The measures of an element's font, shared by the elements of the same font.
    TextMeasure& measureOf(ElementInfo& in) {
        // Searches the fonts met so far by equality and makes a new TextMeasure only for a font
        // not seen yet. The pointer is then kept until fontOf() sees a change, so fontOf() has to
        // run first.
        if (!in.measure) {
            for (auto& [font, m] : measures)
                if (font == in.qfont) in.measure = m.get();
            if (!in.measure) {
                measures.emplace_back(in.qfont, std::make_unique<TextMeasure>(in.qfont));
                in.measure = measures.back().second.get();
            }
        }
        return *in.measure;
    }

    // A single-line text cut to its element's width (see clipText).
    QString clipped(ElementInfo& in, const QString& text, double widthMm, Qt::Alignment a) {
        // The clipped texts hold for one width and alignment, so a change of either empties them.
        if (in.clipWidth != widthMm || in.clipAlignment != a) {
            in.clipped.clear();
            in.clipWidth = widthMm;
            in.clipAlignment = a;
        }
        TextMeasure& m = measureOf(in);
        // Most texts fit clearly: only those near or past the width are kept.
        if (m.clearlyFits(text, widthMm * kUnitsPerMm)) return text;
        if (auto it = in.clipped.constFind(text); it != in.clipped.constEnd()) return *it;
        QString out = clipText(text, m, widthMm, a);
        // Limits the memory a long report with many different texts can take: at 65536 entries the
        // cache starts again from empty, which costs only repeated clipping.
        if (in.clipped.size() >= 65536) in.clipped.clear();
        in.clipped.insert(text, out);
        return out;
    }

    // The store's indexes of an element's name and look.
    // The look's font is set here, only when the look is new to the element.
    void tag(PageStore::Item& it, const Element& e, ElementInfo& in, const QString& bandName,
             PageStore::Style& look, const QFont& font) {
        // Asks the store for the index again only when the band name differs from the last one.
        // The store is used without a check, so this may be called only in a pass that stores
        // pages.
        if (in.source < 0 || (in.band.constData() != bandName.constData() && in.band != bandName)) {
            in.band = bandName;
            in.source = store->sourceIndex(e.name(), bandName);
        }
        it.source = quint16(in.source);
        // Most rows repeat the look of the row before, and then the kept index is used without
        // asking the store. Any new field of the look that varies has to be compared and kept here
        // too, or items would get an outdated style.
        if (!in.styled || in.alignment != look.alignment || in.color != look.color ||
            in.fill != look.fill || in.penPt != look.penPt || in.lineHeight != look.lineHeight) {
            look.font = font;
            in.style = store->styleIndex(look);
            in.styled = true;
            in.alignment = look.alignment;
            in.color = look.color;
            in.fill = look.fill;
            in.penPt = look.penPt;
            in.lineHeight = look.lineHeight;
        }
        it.style = in.style;
    }

    // The start is the length of the text so far, so it must be read before the new text is
    // appended.
    static void addText(Laid& out, PageStore::Item& it, const QString& text) {
        it.textStart = quint32(out.text.size());
        it.textLength = quint32(text.size());
        out.text += text;
        out.items.push_back(it);
    }

    // Lays out the elements of a band or region; items relative to its top left.
    Laid layoutContainer(const ElementContainer& c, double designHeight, const QString& bandName,
                         Pipeline* p) {
        // What the steps below need about a visible element: natural is the height it takes,
        // growth the difference from its design height, shift how far the elements above push it
        // down.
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
            // A hidden element neither takes space nor pushes others, but the elements below it
            // keep their design position.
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
                // A sub-table takes the height of its content even if that is less than designed,
                // so its growth can be negative. The shift starts at 0 below, so a short sub-table
                // does not pull elements up.
                pl.natural = pl.content.height;
            }
            pl.growth = pl.natural - g.height();
            if (pl.stretcher && std::abs(pl.growth) > kEps) anyGrowth = true;
            placed.push_back(std::move(pl));
        }
        if (anyGrowth) {
            std::vector<Placed*> order;
            for (auto& pl : placed) order.push_back(&pl);
            // Each shift is built from the shifts of the elements above, so these have to be
            // worked out first. The pointers into placed stay valid because nothing is added to it
            // any more.
            std::stable_sort(order.begin(), order.end(),
                             [](Placed* a, Placed* b) { return a->top < b->top; });
            for (size_t i = 0; i < order.size(); ++i) {
                double shift = 0;
                for (size_t j = 0; j < i; ++j) {
                    Placed* s = order[j];
                    if (!s->stretcher) continue;
                    // Only what ended above this element in the design pushes it. A memo from 5 to
                    // 10 mm that grows by 7 moves a label at 10 to 17, while one at 6, beside the
                    // memo, stays. The largest push counts, not the total, so two memos side by
                    // side do not add up.
                    const double bottom = s->top + s->e->geometry().height();
                    if (bottom <= order[i]->top + kEps)
                        shift = std::max(shift, s->shift + s->growth);
                }
                order[i]->shift = shift;
            }
        }
        // The container never gets lower than designed, and it grows to reach the lowest element
        // after the shifts.
        double height = designHeight;
        for (const auto& pl : placed) height = std::max(height, pl.top + pl.shift + pl.natural);
        const double extra = height - designHeight;

        Laid out;
        out.height = height;
        if (!store) return out;  // measuring: the height is all that counts
        out.items.reserve(placed.size());
        for (auto& pl : placed) {
            const QRectF g = pl.e->geometry();
            const double top = pl.top + pl.shift;
            // These were laid out in the first loop, relative to their own corner, and only need
            // moving to their final place.
            if (pl.stretcher || pl.e->kind() == Element::Kind::Memo) {
                out.take(pl.content, g.left(), top);
                continue;
            }
            PageStore::Item it;
            // One look object serves all items, so each part is set back here; otherwise the fill
            // or pen of the element before would carry over. The font is left alone because tag()
            // sets it when it is needed.
            PageStore::Style& look = look_;
            look.color = Qt::black;
            look.fill = QColor();
            look.penPt = 0;
            look.alignment = Qt::AlignLeft;
            look.lineHeight = 0;
            // An element that stretches with the band gets what the band gained: if a 10 mm band
            // grows to 17, a 10 mm vertical line in it becomes 17 mm long.
            const double h = g.height() + (pl.e->stretchWithBand() ? extra : 0);
            it.rect = QRectF(g.left(), top, g.width(), h);
            switch (pl.e->kind()) {
                case Element::Kind::Line: {
                    auto& l = static_cast<Line&>(*pl.e);
                    it.kind = PageItem::Kind::Line;
                    look.penPt = l.weight();
                    look.color = l.color();
                    // The rectangle is flattened to no thickness along the line's direction; the
                    // weight travels in the look.
                    if (l.orientation() == Qt::Horizontal)
                        it.rect.setHeight(0);
                    else
                        it.rect.setWidth(0);
                    tag(it, *pl.e, infoOf(*pl.e), bandName, look, noFont_);
                    out.items.push_back(it);
                    break;
                }
                case Element::Kind::Shape: {
                    auto& s = static_cast<Shape&>(*pl.e);
                    it.kind = PageItem::Kind::Box;
                    look.fill = s.fill();
                    look.penPt = s.outlineWeight();
                    tag(it, *pl.e, infoOf(*pl.e), bandName, look, noFont_);
                    out.items.push_back(it);
                    break;
                }
                case Element::Kind::CheckBox:
                    it.kind = PageItem::Kind::CheckBox;
                    it.checked = static_cast<CheckBox&>(*pl.e).isChecked();
                    look.penPt = 0.5;
                    tag(it, *pl.e, infoOf(*pl.e), bandName, look, noFont_);
                    out.items.push_back(it);
                    break;
                // All kinds not handled above are taken for text elements by an unchecked cast, so
                // a new kind without text needs its own case before this one.
                default: {
                    auto& t = static_cast<TextElement&>(*pl.e);
                    it.kind = PageItem::Kind::Text;
                    QString text = textOf(t, p);
                    const Font& f = t.font();
                    ElementInfo& in = infoOf(t);
                    fontOf(in, f);
                    // The sign is read from the full text, before clipping, so the colour does not
                    // depend on which part of the text remains.
                    const bool negative =
                        t.negativeColor().isValid() && text.startsWith(QLatin1Char('-'));
                    if (t.clipToWidth()) text = clipped(in, text, g.width(), t.alignment());
                    look.color = negative ? t.negativeColor() : f.color;
                    look.alignment = t.alignment();
                    tag(it, t, in, bandName, look, in.qfont);
                    addText(out, it, text);
                    break;
                }
            }
        }
        return out;
    }

    // Gives one text item with the wrapped lines joined by line breaks. Its position is (0, 0), as
    // layoutContainer() moves it to the memo's place. The wrapping runs in a measuring pass too,
    // because the height decides the page breaks.
    Laid layoutMemo(Memo& m, Pipeline* p, const QString& bandName) {
        const QRectF g = m.geometry();
        const Font f = m.font();
        ElementInfo& in = infoOf(m);
        const QFont qf = fontOf(in, f);
        TextMeasure& tm = measureOf(in);
        const QString text = textOf(m, p);
        const QStringList lines = wrapText(text, tm, g.width());
        const double lineHeight = tm.metrics().lineSpacing() / kUnitsPerMm;
        Laid out;
        // Four lines of 4.5 mm need 18 mm: a stretching memo designed with 10 mm becomes 18 mm
        // high, a fixed one stays at 10.
        const double needed = lines.size() * lineHeight;
        out.height = m.stretch() ? std::max(g.height(), needed) : g.height();
        if (!store) return out;
        PageStore::Item it;
        it.kind = PageItem::Kind::Text;
        PageStore::Style look;
        look.font = qf;
        look.color = f.color;
        look.alignment = m.alignment();
        look.lineHeight = lineHeight;
        tag(it, m, in, bandName, look, qf);
        it.rect = QRectF(0, 0, g.width(), out.height);
        addText(out, it, lines.join('\n'));
        return out;
    }

    Laid layoutBand(Band& b, Pipeline* p) { return layoutContainer(b, b.height(), b.name(), p); }

    // Stacks title, one detail per row and summary into a single block inside the band that holds
    // it. No page is started here, so the block stays in one piece with that band. Without a
    // pipeline or rows, title and summary are still laid out.
    Laid layoutSubReport(SubReport& s, const QString& bandName) {
        Pipeline* p = s.pipeline();
        std::vector<Sum*> subSums;
        std::vector<Variable*> subVars;
        for (Band* b : {s.titleIfAny(), s.detail(), s.summaryIfAny()})
            if (b) collectCalcs(*b, subSums, subVars);
        // The same sub-table is laid out again for each row of the band around it, so its sums
        // have to start from zero every time.
        for (Sum* sum : subSums) sum->reset();
        Laid out;
        auto append = [&](Band* b) {
            if (!b) return;
            b->runBeforePrint();
            if (!b->isVisible()) return;
            Laid l = layoutBand(*b, p);
            // The height so far is the offset of the new band, so it is raised only after the
            // items are taken.
            out.take(l, 0, out.height);
            out.height += l.height;
        };
        int n = 0;
        if (p) {
            p->open();
            n = p->rowCount();
            p->first();
        }
        append(s.titleIfAny());
        for (int i = 0; i < n; ++i) {
            // The row is set before the sums, variables and detail, which all work on the current
            // row. The detail therefore shows sums that include its own row.
            p->setCurrentRow(i);
            for (Sum* sum : subSums) sum->add(p->decimal(i, sum->field()));
            for (Variable* v : subVars) v->calc();
            append(s.detail());
        }
        append(s.summaryIfAny());
        (void)bandName;
        return out;
    }

    // Turns positions within the band into positions on the paper: the margins are added here and
    // nowhere else in the layout. In a measuring pass there is nothing to put, and the callers
    // move y themselves.
    void put(const Laid& l, double top) {
        if (!store) return;
        PageStore::StoredPage& page = store->last();
        const double dx = r.margins_.left(), dy = r.margins_.top() + top;
        const auto offset = quint32(page.text.size());
        for (PageStore::Item it : l.items) {
            it.rect.translate(dx, dy);
            it.textStart += offset;
            // The items point into the text of the whole page, so their starts move by the length
            // it had before this band.
            page.items.push_back(it);
        }
        page.text += l.text;
    }

    // A band printed where the page needs it (headers), without moving to a new page.
    void placeFixed(Band* b) {
        if (!b) return;
        // The before-print code runs before the visibility is read, so it can hide or show the
        // band for this very place.
        b->runBeforePrint();
        if (!b->isVisible()) return;
        Laid l = layoutBand(*b, r.pipeline_);
        put(l, y);
        y += l.height;
    }

    // Places a band of the body, moving it to a new page if it does not fit. On the second attempt
    // its before-print code and layout run again, so that page numbers and the like are those of
    // the new page.
    void placeBand(Band* b) {
        if (!b) return;
        for (int attempt = 0; attempt < 2; ++attempt) {
            b->runBeforePrint();
            if (!b->isVisible()) return;
            Laid l = layoutBand(*b, r.pipeline_);
            // With a limit of 267 and y at 260, a band of 7 mm stays and one of 8 mm moves on. The
            // second attempt places the band whatever its height, so the loop ends.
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

    // The page number is raised and the store's page appended before any band is laid out, since
    // the headers show the number and put() writes to the last page.
    void startPage() {
        ++pageNo;
        if (store) {
            // The size of the page before serves as an estimate for the items of this one.
            const size_t previous = store->isEmpty() ? 0 : store->last().items.size();
            store->append(pageNo).items.reserve(previous);
        }
        y = 0;
        hasBody = false;
        const double printable = r.printableSize().height();
        limit = printable;
        if (r.pageFooter_ && r.pageFooter_->isVisible()) limit -= r.pageFooter_->height();
        r.setStatus(store ? QStringLiteral("Gerando página %1").arg(pageNo)
                          : QStringLiteral("Contando as páginas: %1").arg(pageNo));
        placeFixed(r.pageHeader_.get());
        if (pageNo == 1) placeFixed(r.title_.get());
        // Only groups already open repeat their header, from the outermost in. A group whose own
        // header caused the break is not in the list yet, so its header appears once.
        for (Group* g : open)
            if (g->reprintHeaderOnNewPage()) placeFixed(g->header());
    }

    // The footer is set from the bottom edge by its laid-out height, not at y, so it stands at the
    // foot of the page however few rows are above it.
    void finishPage() {
        if (Band* f = r.pageFooter_.get()) {
            f->runBeforePrint();
            if (f->isVisible()) {
                Laid l = layoutBand(*f, r.pipeline_);
                put(l, r.printableSize().height() - l.height);
            }
        }
        ++finished;
        r.pageLaidOut(finished, store != nullptr);
    }

    // The pass: the report's before-print code, the pipeline opened, then row after row.

    void start() {
        // Runs before anything of the report is read, so that what it changes in the report counts
        // for this pass.
        if (r.beforePrint_) r.beforePrint_(r);
        for (Band* b : {r.title_.get(), r.pageHeader_.get(), r.detail_.get(), r.summary_.get(),
                        r.pageFooter_.get()})
            if (b) collectCalcs(*b, sums, vars);
        for (const auto& g : r.groups_) {
            collectCalcs(*g->header(), sums, vars);
            collectCalcs(*g->footer(), sums, vars);
        }
        // A sum placed in a group's band belongs to that group.
        for (Sum* s : sums) {
            Band* b = s->parent() ? s->parent()->band() : nullptr;
            // Sums outside the group bands get no group here and run through the whole report.
            s->resetGroup_ = b ? b->group() : nullptr;
            s->reset();
        }
        Pipeline* p = r.pipeline_;
        if (p) {
            r.setStatus(QStringLiteral("Executando a consulta"));
            p->open();
            rows = p->rowCount();
            for (const auto& g : r.groups_) {
                // The break fields are checked before the first page starts, so a wrong name stops
                // the pass without a page begun.
                const int idx = p->fieldIndex(g->breakField());
                if (idx < 0)
                    throw ReportError(QStringLiteral("Campo '%1' inexistente em '%2'")
                                          .arg(g->breakField(), p->name()));
                breakIndex.push_back(idx);
            }
            // A sum over a field the pipeline does not have fails at its first row.
            for (Sum* s : sums) sumFields.push_back(rows > 0 ? p->fieldIndex(s->field()) : -1);
            p->first();
        }
        // Comes after opening the pipeline, because the page header and title may show fields of
        // the first row.
        startPage();
    }

    // Resets the group's sums before its header is laid out, so the header does not show the total
    // of the group before. The group joins the open ones only afterwards; otherwise a page break
    // caused by the header would print it twice.
    void openGroup(int j) {
        Group* g = r.groups_[j].get();
        for (Sum* s : sums)
            if (s->resetGroup_ == g) s->reset();
        placeBand(g->header());
        open.push_back(g);
    }

    // The group stays open while its footer is placed: if the footer moves to a new page, the
    // repeated header is printed above it.
    void closeGroup(int j) {
        placeBand(r.groups_[j]->footer());
        open.pop_back();
    }

    // Closes the groups that ended with the row before, opens the new ones, adds the row to the
    // sums, calculates the variables and places the detail. Needs a pipeline, which advance()
    // ensures by calling it only when there are rows.
    void layRow(int at) {
        Pipeline* p = r.pipeline_;
        const int ngroups = int(r.groups_.size());
        // The first row opens all groups; on later rows ngroups stands for no change, so both
        // group loops are skipped.
        int firstBreak = at == 0 ? 0 : ngroups;
        if (at > 0) {
            for (int j = 0; j < ngroups; ++j) {
                // The outermost change decides, and the groups inside it restart too. With groups
                // country and city, a new city gives 1 and renews the city only; a new country
                // gives 0 and renews both, even if the city has the same name.
                if (!p->sameValue(at - 1, at, breakIndex[j])) {
                    firstBreak = j;
                    break;
                }
            }
            if (firstBreak < ngroups) {
                // Goes back to the last row of the ending groups, so their footers, and headers
                // repeated on a break, show its fields. The inner groups close first.
                p->setCurrentRow(at - 1);
                for (int j = ngroups - 1; j >= firstBreak; --j) closeGroup(j);
            }
        }
        p->setCurrentRow(at);
        for (int j = firstBreak; j < ngroups; ++j) openGroup(j);
        // Several sums add the same field: it is read once a row.
        for (size_t i = 0; i < sums.size(); ++i) {
            Sum* s = sums[i];
            const int f = sumFields[i];
            if (f < 0) {
                s->add(p->decimal(at, s->field()));
                continue;
            }
            if (size_t(f) >= readRow.size()) {
                readRow.resize(size_t(f) + 1, -1);
                readValue.resize(size_t(f) + 1);
            }
            // The amount kept for a field counts only for the row noted beside it. Rows start at
            // 0, so the initial -1 matches none of them.
            if (readRow[size_t(f)] != at) {
                readValue[size_t(f)] = p->decimal(at, f);
                readRow[size_t(f)] = at;
            }
            s->add(readValue[size_t(f)]);
        }
        // Runs after the sums and before the detail, so variables can use sums that include this
        // row.
        for (Variable* v : vars) v->calc();
        placeBand(r.detail_.get());
    }

    // Closes the groups from the inside out on the last row, then places the summary. Without rows
    // there are no open groups, and the summary and page footer are still printed.
    void end() {
        if (rows > 0) {
            r.pipeline_->setCurrentRow(rows - 1);
            for (int j = int(r.groups_.size()) - 1; j >= 0; --j) closeGroup(j);
        }
        placeBand(r.summary_.get());
        finishPage();
    }

    // The start belongs to the first step and the end to the step of the last row. Calling it
    // again after the end does nothing and answers true.
    bool advance(const std::function<bool()>& pause) {
        if (phase == Phase::Done) return true;
        if (phase == Phase::Start) {
            start();
            phase = Phase::Rows;
        }
        const int first = row;
        while (row < rows) {
            // pause() is not asked before the first row of a step, so each call makes progress
            // even if it always answers true. Without a pause function the pass runs to its end.
            if (row > first && pause && pause()) return false;
            layRow(row);
            ++row;
        }
        end();
        phase = Phase::Done;
        return true;
    }
};

LayoutRun::LayoutRun(Report& report, PageStore* store, int knownPageCount, const QDateTime& now)
    : s_(std::make_unique<LayoutState>(report, store, knownPageCount, now)) {}

LayoutRun::~LayoutRun() = default;

bool LayoutRun::advance(const std::function<bool()>& pause) {
    return s_->advance(pause);
}

int LayoutRun::pagesFinished() const {
    return s_->finished;
}

}  // namespace fluxo::report
