// Building a report's design: adding elements to bands and regions, finding them by name,
// sub-tables and groups (see Elements.h).
#include "report/Elements.h"

#include "core/Format.h"

namespace fluxo::report {

// adopt moves the element into this container's list and sets its parent, then hands back a raw
// pointer. The container keeps ownership, so callers may go on changing the element through that
// pointer but must not delete it. The other add methods work the same way.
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

// Fills in the memo's field and pipeline, where addMemo sets only its fixed text and leaves those
// two at their defaults.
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

// The new variable has no value and no calculation yet; the caller supplies them through the
// returned pointer with setValue, setDecimal or setOnCalc.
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

// The rectangle has zero height, since the line runs along its top edge: left 10, top 5, width 190
// gives (10, 5, 190, 0). Position and length are in millimetres, the weight in points.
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

// Searches depth first in the order of adding, testing an element's own name before its contents.
// Names are not checked for uniqueness when added, so with duplicates the first one met is
// returned.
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

// Climbs through the enclosing regions until a Band returns itself. A region inside a sub-table's
// detail band therefore yields that detail band, not the one holding the sub-table. A region not
// yet added to a container has no parent and yields nullptr.
Band* Region::band() {
    return parent() ? parent()->band() : nullptr;
}

SubReport::SubReport(QString name, const QRectF& g, Pipeline* pipeline)
    : Element(Kind::SubReport, std::move(name), g), pipeline_(pipeline) {}
// Defined here because Band is only forward declared where the header defines SubReport, and
// destroying the band pointers needs the complete type.
SubReport::~SubReport() = default;

// Creates the band on the first call and returns the same one afterwards, so merely asking for it
// adds a title to the sub-table. Use titleIfAny to test for one. A sub-table named "Items" gets a
// band "ItemsTitle", 5 mm high.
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

// Reads the band pointers directly instead of calling title(), detail() and summary(), so a search
// never creates a band. Only elements inside the bands are matched, not the names of the bands
// themselves.
Element* SubReport::find(const QString& name) const {
    for (const auto* b : {title_.get(), detail_.get(), summary_.get()})
        if (b)
            if (Element* e = b->find(name)) return e;
    return nullptr;
}

core::Decimal Variable::decimal() const {
    // Zero stands in when toDecimal gives no result, so callers cannot tell that case from a
    // stored zero.
    return core::toDecimal(value_).value_or(core::Decimal());
}

// Both bands are built at once, so unlike a sub-table's they exist from the start, with height 0
// until setHeight is called. Each keeps a raw pointer to this group, which must therefore stay at
// the address where it was constructed.
Group::Group(QString name, QString breakField)
    : name_(std::move(name)), breakField_(std::move(breakField)) {
    // Reads name_ because the name parameter has already been moved from; a group "Client" gets
    // "ClientHeader" and "ClientFooter".
    header_ = std::make_unique<Band>(Band::Type::GroupHeader, name_ + "Header", 0, this);
    footer_ = std::make_unique<Band>(Band::Type::GroupFooter, name_ + "Footer", 0, this);
}
}  // namespace fluxo::report
