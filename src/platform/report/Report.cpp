#include "platform/report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "platform/OutputFile.h"
#include "platform/report/Format.h"

namespace fluxo::platform::report {

// Shows a report in the engine's own preview dialog (ReportViewer.cpp).
void showDefaultPreview(Report& report);

namespace {

// Layout units: 1/7200 inch, so that a point is 100 units and font sizes stay whole numbers.
constexpr double kUnitsPerMm = 7200.0 / 25.4;
constexpr double kEps = 1e-6;

Report::ScreenHandler& screenHandler() {
    static Report::ScreenHandler h;
    return h;
}
Report::PrintDialogHandler& printDialogHandler() {
    static Report::PrintDialogHandler h;
    return h;
}

QFont toQFont(const Font& f) {
    // Few distinct fonts per report: a linear cache beats building a key per text item.
    static std::vector<std::pair<Font, QFont>> cache;
    for (const auto& [spec, font] : cache)
        if (spec.pointSize == f.pointSize && spec.bold == f.bold && spec.italic == f.italic &&
            spec.underline == f.underline && spec.family == f.family)
            return font;
    QFont q(f.family);
    q.setPixelSize(qMax(1, qRound(f.pointSize * 100)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(true);
    cache.emplace_back(f, q);
    return q;
}

// Greedy word wrap at width (mm); long words are cut.
QStringList wrapText(const QString& text, const QFontMetricsF& fm, double widthMm) {
    const double width = widthMm * kUnitsPerMm;
    QStringList lines;
    const QStringList paragraphs = QString(text).replace("\r\n", "\n").split('\n');
    for (const QString& para : paragraphs) {
        const QStringList words = para.split(' ', Qt::SkipEmptyParts);
        QString line;
        for (QString word : words) {
            QString candidate = line.isEmpty() ? word : line + ' ' + word;
            if (fm.horizontalAdvance(candidate) <= width || line.isEmpty()) {
                if (line.isEmpty() && fm.horizontalAdvance(word) > width) {
                    // Cut a word longer than the line.
                    QString piece;
                    for (QChar c : word) {
                        if (!piece.isEmpty() && fm.horizontalAdvance(piece + c) > width) {
                            lines << piece;
                            piece.clear();
                        }
                        piece += c;
                    }
                    line = piece;
                } else {
                    line = candidate;
                }
            } else {
                lines << line;
                line = word;
                if (fm.horizontalAdvance(line) > width) {
                    QString piece;
                    for (QChar c : word) {
                        if (!piece.isEmpty() && fm.horizontalAdvance(piece + c) > width) {
                            lines << piece;
                            piece.clear();
                        }
                        piece += c;
                    }
                    line = piece;
                }
            }
        }
        lines << line;
    }
    while (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The part of a single-line text that fits in widthMm: the start of a left-aligned text, the
// end of a right-aligned one, the middle of a centred one.
QString clipText(const QString& text, const QFontMetricsF& fm, double widthMm,
                 Qt::Alignment alignment) {
    const double width = widthMm * kUnitsPerMm;
    if (fm.horizontalAdvance(text) <= width) return text;
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    // The longest piece that fits (the advance grows with the length: bisect on it).
    auto piece = [&](qsizetype n) {
        if (h & Qt::AlignRight) return text.right(n);
        if (h & Qt::AlignHCenter) return text.mid((text.size() - n) / 2, n);
        return text.left(n);
    };
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(piece(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return piece(lo);
}

QPageLayout pageLayoutFor(const QSizeF& paper) {
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

struct Laid {
    double height = 0;
    QList<PageItem> items;  // relative to the laid-out element's top left
};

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

// ---------------------------------------------------------------------------------------
// Containers

Label* ElementContainer::addLabel(const QString& name, const QRectF& g, const QString& text,
                                  const Font& f, Qt::Alignment a) {
    auto* e = adopt(std::make_unique<Label>(name, g, text));
    e->setFont(f);
    e->setAlignment(a);
    return e;
}

DBText* ElementContainer::addField(const QString& name, const QRectF& g, const QString& field,
                                   const Font& f, Qt::Alignment a, const QString& format,
                                   bool blankWhenZero, Pipeline* pipeline) {
    auto* e = adopt(std::make_unique<DBText>(name, g, field, pipeline));
    e->setFont(f);
    e->setAlignment(a);
    e->setDisplayFormat(format);
    e->setBlankWhenZero(blankWhenZero);
    return e;
}

Memo* ElementContainer::addMemo(const QString& name, const QRectF& g, const QString& text,
                                const Font& f) {
    auto* e = adopt(std::make_unique<Memo>(name, g, text));
    e->setFont(f);
    return e;
}

Memo* ElementContainer::addMemoField(const QString& name, const QRectF& g, const QString& field,
                                     const Font& f, Pipeline* pipeline) {
    auto* e = adopt(std::make_unique<Memo>(name, g, QString(), field, pipeline));
    e->setFont(f);
    return e;
}

Sum* ElementContainer::addSum(const QString& name, const QRectF& g, const QString& field,
                              const Font& f, Qt::Alignment a, const QString& format,
                              bool blankWhenZero) {
    auto* e = adopt(std::make_unique<Sum>(name, g, field));
    e->setFont(f);
    e->setAlignment(a);
    e->setDisplayFormat(format);
    e->setBlankWhenZero(blankWhenZero);
    return e;
}

Variable* ElementContainer::addVariable(const QString& name, const QRectF& g, const Font& f,
                                        Qt::Alignment a, const QString& format,
                                        bool blankWhenZero) {
    auto* e = adopt(std::make_unique<Variable>(name, g));
    e->setFont(f);
    e->setAlignment(a);
    e->setDisplayFormat(format);
    e->setBlankWhenZero(blankWhenZero);
    return e;
}

SystemVariable* ElementContainer::addSystemVariable(const QString& name, const QRectF& g,
                                                    SystemVariable::Type t, const Font& f,
                                                    Qt::Alignment a, const QString& format) {
    auto* e = adopt(std::make_unique<SystemVariable>(name, g, t));
    e->setFont(f);
    e->setAlignment(a);
    e->setDisplayFormat(format);
    return e;
}

Line* ElementContainer::addHLine(const QString& name, double left, double top, double width,
                                 double weightPt) {
    return adopt(
        std::make_unique<Line>(name, QRectF(left, top, width, 0), Qt::Horizontal, weightPt));
}

Line* ElementContainer::addVLine(const QString& name, double left, double top, double height,
                                 double weightPt) {
    return adopt(
        std::make_unique<Line>(name, QRectF(left, top, 0, height), Qt::Vertical, weightPt));
}

Shape* ElementContainer::addBox(const QString& name, const QRectF& g, const QColor& fill,
                                double outlinePt) {
    return adopt(std::make_unique<Shape>(name, g, fill, outlinePt));
}

CheckBox* ElementContainer::addCheckBox(const QString& name, const QRectF& g, bool checked) {
    return adopt(std::make_unique<CheckBox>(name, g, checked));
}

Region* ElementContainer::addRegion(const QString& name, const QRectF& g) {
    return adopt(std::make_unique<Region>(name, g));
}

Element* ElementContainer::find(const QString& name) const {
    for (const auto& e : elements_) {
        if (e->name() == name) return e.get();
        if (auto* r = dynamic_cast<Region*>(e.get())) {
            if (Element* found = r->find(name)) return found;
        } else if (auto* s = dynamic_cast<SubReport*>(e.get())) {
            if (Element* found = s->find(name)) return found;
        }
    }
    return nullptr;
}

SubReport* Region::addSubReport(const QString& name, const QRectF& g, Pipeline* pipeline) {
    return adopt(std::make_unique<SubReport>(name, g, pipeline));
}

Band* Region::band() {
    return parent() ? parent()->band() : nullptr;
}

SubReport::SubReport(QString name, const QRectF& g, Pipeline* pipeline)
    : Element(Kind::SubReport, std::move(name), g), pipeline_(pipeline) {}
SubReport::~SubReport() = default;

Band* SubReport::title() {
    if (!title_)
        title_ = std::make_unique<Band>(Band::Type::SubTitle, name() + "Title", 5, nullptr, this);
    return title_.get();
}
Band* SubReport::detail() {
    if (!detail_)
        detail_ =
            std::make_unique<Band>(Band::Type::SubDetail, name() + "Detail", 5, nullptr, this);
    return detail_.get();
}
Band* SubReport::summary() {
    if (!summary_)
        summary_ =
            std::make_unique<Band>(Band::Type::SubSummary, name() + "Summary", 5, nullptr, this);
    return summary_.get();
}

Element* SubReport::find(const QString& name) const {
    for (const auto* b : {title_.get(), detail_.get(), summary_.get()})
        if (b)
            if (Element* e = b->find(name)) return e;
    return nullptr;
}

Decimal Variable::decimal() const {
    return toDecimal(value_).value_or(Decimal());
}

Group::Group(QString name, QString breakField)
    : name_(std::move(name)), breakField_(std::move(breakField)) {
    header_ = std::make_unique<Band>(Band::Type::GroupHeader, name_ + "Header", 0, this);
    footer_ = std::make_unique<Band>(Band::Type::GroupFooter, name_ + "Footer", 0, this);
}

// ---------------------------------------------------------------------------------------
// Page model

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

// ---------------------------------------------------------------------------------------
// Layout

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
            if (auto d = Decimal::fromText(p.exactText(row, idx))) v = QVariant::fromValue(*d);
        }
        return formatValue(v, format, blank, locale);
    }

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
                return tpl.arg(page->number).arg(count);
            }
            case SystemVariable::Type::Date:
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
                pl.natural = pl.content.height;
            }
            pl.growth = pl.natural - g.height();
            if (pl.stretcher && std::abs(pl.growth) > kEps) anyGrowth = true;
            placed.push_back(std::move(pl));
        }
        if (anyGrowth) {
            std::vector<Placed*> order;
            for (auto& pl : placed) order.push_back(&pl);
            std::stable_sort(order.begin(), order.end(),
                             [](Placed* a, Placed* b) { return a->top < b->top; });
            for (size_t i = 0; i < order.size(); ++i) {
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
        double height = designHeight;
        for (const auto& pl : placed) height = std::max(height, pl.top + pl.shift + pl.natural);
        const double extra = height - designHeight;

        Laid out;
        out.height = height;
        for (auto& pl : placed) {
            const QRectF g = pl.e->geometry();
            const double top = pl.top + pl.shift;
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
        out.height = m.stretch() ? std::max(g.height(), needed) : g.height();
        it.rect = QRectF(0, 0, g.width(), out.height);
        out.items.append(it);
        return out;
    }

    Laid layoutBand(Band& b, Pipeline* p) { return layoutContainer(b, b.height(), b.name(), p); }

    Laid layoutSubReport(SubReport& s, const QString& bandName) {
        Pipeline* p = s.pipeline();
        std::vector<Sum*> sums;
        std::vector<Variable*> vars;
        for (Band* b : {s.titleIfAny(), s.detail(), s.summaryIfAny()})
            if (b) collectCalcs(*b, sums, vars);
        for (Sum* sum : sums) sum->reset();
        Laid out;
        auto append = [&](Band* b) {
            if (!b) return;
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
        if (p) {
            p->open();
            rows = p->rowCount();
            p->first();
        }
        append(s.titleIfAny());
        for (int row = 0; row < rows; ++row) {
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
        if (!b) return;
        b->runBeforePrint();
        if (!b->isVisible()) return;
        Laid l = layoutBand(*b, r.pipeline_);
        put(l, y);
        y += l.height;
    }

    void placeBand(Band* b) {
        if (!b) return;
        for (int attempt = 0; attempt < 2; ++attempt) {
            b->runBeforePrint();
            if (!b->isVisible()) return;
            Laid l = layoutBand(*b, r.pipeline_);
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
        page = &r.pages_.last();
        page->number = int(r.pages_.size());
        y = 0;
        hasBody = false;
        const double printable = r.printableSize().height();
        limit = printable;
        if (r.pageFooter_ && r.pageFooter_->isVisible()) limit -= r.pageFooter_->height();
        r.setStatus(QStringLiteral("Gerando página %1").arg(page->number));
        placeFixed(r.pageHeader_.get());
        if (page->number == 1) placeFixed(r.title_.get());
        for (Group* g : open)
            if (g->reprintHeaderOnNewPage()) placeFixed(g->header());
    }

    void finishPage() {
        Band* f = r.pageFooter_.get();
        if (!f) return;
        f->runBeforePrint();
        if (!f->isVisible()) return;
        Laid l = layoutBand(*f, r.pipeline_);
        put(l, r.printableSize().height() - l.height);
    }
};

// ---------------------------------------------------------------------------------------
// Report

Report::Report(QString name) : name_(std::move(name)) {}
Report::~Report() = default;

void Report::setA4(bool landscape) {
    paper_ = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
}

void Report::setMargins(double top, double bottom, double left, double right) {
    margins_ = QMarginsF(left, top, right, bottom);
}

QSizeF Report::printableSize() const {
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
    groups_.push_back(std::make_unique<Group>(name, breakField));
    return groups_.back().get();
}

Group* Report::group(const QString& name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g.get();
    return nullptr;
}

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
    if (device != "Screen" && device != "Printer" && device != "PDFFile")
        throw ReportError(QStringLiteral("Dispositivo de saída desconhecido: %1").arg(device));
    device_ = device;
}

void Report::setStatus(const QString& s) {
    statusText_ = s;
    if (status_) status_(s);
}

void Report::generate() {
    generated_ = false;
    pages_.clear();
    if (twoPass_) {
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
            const int idx = pipeline_->fieldIndex(g->breakField());
            if (idx < 0)
                throw ReportError(QStringLiteral("Campo '%1' inexistente em '%2'")
                                      .arg(g->breakField(), pipeline_->name()));
            breakIndex.push_back(idx);
        }
        pipeline_->first();
    }

    const int ngroups = int(groups_.size());
    auto openGroup = [&](int j) {
        Group* g = groups_[j].get();
        for (Sum* s : sums)
            if (s->resetGroup_ == g) s->reset();
        st.placeBand(g->header());
        st.open.push_back(g);
    };
    auto closeGroup = [&](int j) {
        st.placeBand(groups_[j]->footer());
        st.open.pop_back();
    };
    auto key = [&](int row, int idx) {
        return pipeline_->isNull(row, idx) ? QString() : '=' + pipeline_->exactText(row, idx);
    };

    st.startPage();
    for (int row = 0; row < rows; ++row) {
        int firstBreak = row == 0 ? 0 : ngroups;
        if (row > 0) {
            for (int j = 0; j < ngroups; ++j) {
                if (key(row - 1, breakIndex[j]) != key(row, breakIndex[j])) {
                    firstBreak = j;
                    break;
                }
            }
            if (firstBreak < ngroups) {
                pipeline_->setCurrentRow(row - 1);
                for (int j = ngroups - 1; j >= firstBreak; --j) closeGroup(j);
            }
        }
        pipeline_->setCurrentRow(row);
        for (int j = firstBreak; j < ngroups; ++j) openGroup(j);
        for (Sum* s : sums) s->add(pipeline_->decimal(row, s->field()));
        for (Variable* v : vars) v->calc();
        st.placeBand(detail_.get());
    }
    if (rows > 0) {
        pipeline_->setCurrentRow(rows - 1);
        for (int j = ngroups - 1; j >= 0; --j) closeGroup(j);
    }
    st.placeBand(summary_.get());
    st.finishPage();
}

const QList<Page>& Report::pages() {
    if (!generated_) generate();
    return pages_;
}

int Report::pageCount() {
    return int(pages().size());
}

void Report::configurePrinter(QPrinter& printer) const {
    printer.setPageLayout(pageLayoutFor(paper_));
    printer.setFullPage(true);
    printer.setDocName(jobName_.isEmpty() ? name_ : jobName_);
}

void Report::writePdf(const QString& fileName) {
    if (fileName.isEmpty()) throw ReportError(QStringLiteral("Arquivo de saída não informado"));
    pages();
    try {
        OutputFile file(fileName);
        writePdf(file);
        file.commit();
    } catch (const OutputError& e) {
        throw ReportError(e.message());
    }
}

void Report::writePdf(QIODevice& device) {
    const QList<Page>& all = pages();
    QPdfWriter writer(&device);
    writer.setResolution(1200);
    writer.setPageLayout(pageLayoutFor(paper_));
    writer.setTitle(jobName_.isEmpty() ? name_ : jobName_);
    writer.setCreator(QStringLiteral("fluxo"));
    QPainter painter;
    if (!painter.begin(&writer)) throw ReportError(QStringLiteral("Não foi possível gerar o PDF"));
    const double pxPerMm = writer.resolution() / 25.4;
    for (int i = 0; i < all.size(); ++i) {
        if (i > 0) writer.newPage();
        renderPage(painter, all[i], pxPerMm);
    }
    painter.end();
}

bool Report::printPages(QPrinter& printer, int fromPage, int toPage) {
    const QList<Page>& all = pages();
    const int first = fromPage > 0 ? fromPage : 1;
    const int last = toPage > 0 ? std::min(toPage, int(all.size())) : int(all.size());
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const double pxPerMm = printer.resolution() / 25.4;
    for (int n = first; n <= last; ++n) {
        if (n > first) printer.newPage();
        renderPage(painter, all[n - 1], pxPerMm);
    }
    painter.end();
    return true;
}

bool Report::printWithDialog(QWidget* parent) {
    const int count = pageCount();
    QPrinter printer(QPrinter::HighResolution);
    configurePrinter(printer);
    printer.setFromTo(0, 0);
    bool accepted;
    if (printDialogHandler()) {
        accepted = printDialogHandler()(*this, printer);
    } else {
        QPrintDialog dialog(&printer, parent);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile |
                          QAbstractPrintDialog::PrintShowPageSize);
        dialog.setMinMax(1, std::max(1, count));
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted) return false;
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    if (!printPages(printer, from, to))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão"));
    return true;
}

void Report::print() {
    if (device_ == "Screen") {
        // The preview generates the pages itself.
        if (screenHandler())
            screenHandler()(*this);
        else
            showDefaultPreview(*this);
        return;
    }
    generate();
    if (device_ == "PDFFile") {
        writePdf(outputFile_);
    } else if (device_ == "Printer") {
        if (showPrintDialog_) {
            printWithDialog();
        } else {
            QPrinter printer(QPrinter::HighResolution);
            configurePrinter(printer);
            if (!outputFile_.isEmpty()) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(outputFile_);
            }
            if (!printPages(printer))
                throw ReportError(QStringLiteral("Não foi possível iniciar a impressão"));
        }
    }
}

void Report::setScreenHandler(ScreenHandler fn) {
    screenHandler() = std::move(fn);
}
void Report::setPrintDialogHandler(PrintDialogHandler fn) {
    printDialogHandler() = std::move(fn);
}

void Report::renderPage(QPainter& painter, int index, double pxPerMm) {
    const QList<Page>& all = pages();
    if (index < 0 || index >= all.size()) return;
    renderPage(painter, all[index], pxPerMm);
}

void Report::renderPage(QPainter& painter, const Page& page, double pxPerMm) {
    painter.save();
    const double k = pxPerMm / kUnitsPerMm;
    painter.scale(k, k);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    auto U = [](double v) { return v * kUnitsPerMm; };
    auto rectU = [&](const QRectF& r) {
        return QRectF(U(r.x()), U(r.y()), U(r.width()), U(r.height()));
    };
    for (const PageItem& it : page.items) {
        switch (it.kind) {
            case PageItem::Kind::Text: {
                if (it.text.isEmpty()) break;
                painter.setFont(it.font);
                painter.setPen(it.color);
                const int flags = int(it.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                                  Qt::TextDontClip | Qt::TextSingleLine;
                if (it.lineHeight > 0) {
                    const QStringList lines = it.text.split('\n');
                    for (int i = 0; i < lines.size(); ++i) {
                        QRectF lr(it.rect.x(), it.rect.y() + i * it.lineHeight, it.rect.width(),
                                  it.lineHeight);
                        painter.drawText(rectU(lr), flags, lines[i]);
                    }
                } else {
                    painter.drawText(rectU(it.rect), flags, it.text);
                }
                break;
            }
            case PageItem::Kind::Line: {
                QPen pen(it.color, std::max(1.0, it.penPt * 100));
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                const QRectF r = rectU(it.rect);
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()));
                break;
            }
            case PageItem::Kind::Box: {
                painter.setPen(it.penPt > 0 ? QPen(Qt::black, it.penPt * 100) : QPen(Qt::NoPen));
                painter.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
                painter.drawRect(rectU(it.rect));
                painter.setBrush(Qt::NoBrush);
                break;
            }
            case PageItem::Kind::CheckBox: {
                painter.setPen(QPen(Qt::black, it.penPt * 100));
                painter.setBrush(Qt::NoBrush);
                const QRectF r = rectU(it.rect);
                painter.drawRect(r);
                if (it.checked) {
                    const QRectF in = r.adjusted(r.width() * 0.2, r.height() * 0.2,
                                                 -r.width() * 0.2, -r.height() * 0.2);
                    painter.drawLine(in.topLeft(), in.bottomRight());
                    painter.drawLine(in.topRight(), in.bottomLeft());
                }
                break;
            }
        }
    }
    painter.restore();
}

}  // namespace fluxo::platform::report
