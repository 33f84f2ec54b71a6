#pragma once

// The design of a banded report: elements placed in millimetres (labels, data fields, memos,
// sums, variables, system variables, lines, shaded boxes, check boxes, regions and sub-tables),
// the containers that hold them (bands and regions) and the groups whose headers and footers
// break on a field. Nothing here lays out or draws: the layout reads these objects, and the
// before-print code of a report changes them while it runs.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/Decimal.h"
#include "report/Pipeline.h"

namespace fluxo::report {

class ReportError : public std::runtime_error {
  public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    Font() = default;
    Font(double pt, bool bold_ = false, bool italic_ = false)
        : pointSize(pt), bold(bold_), italic(italic_) {}
};

// Left, top, width, height in millimetres.
inline QRectF mm(double left, double top, double width, double height) {
    return QRectF(left, top, width, height);
}

class Band;
class Group;
class Report;
class SubReport;
class ElementContainer;
struct LayoutState;

// ---------------------------------------------------------------------------------------
// Elements

class Element {
  public:
    enum class Kind {
        Label,
        DBText,
        Memo,
        Sum,
        Variable,
        SystemVariable,
        Line,
        Shape,
        CheckBox,
        Region,
        SubReport
    };
    Element(Kind kind, QString name, const QRectF& geometry)
        : kind_(kind), name_(std::move(name)), geometry_(geometry) {}
    virtual ~Element() = default;
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; }
    QRectF geometry() const { return geometry_; }  // mm, relative to the band or region
    void setGeometry(const QRectF& g) { geometry_ = g; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    ElementContainer* parent() const { return parent_; }
    // Lines, boxes and check boxes may grow with a stretching band.
    bool stretchWithBand() const { return stretchWithBand_; }

  private:
    friend class ElementContainer;
    Kind kind_;
    QString name_;
    QRectF geometry_;
    bool visible_ = true;
    bool stretchWithBand_ = false;
    ElementContainer* parent_ = nullptr;
};

class TextElement : public Element {
  public:
    using Element::Element;
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a) { alignment_ = a; }
    QString displayFormat() const { return format_; }
    void setDisplayFormat(const QString& f) { format_ = f; }
    bool blankWhenZero() const { return blankWhenZero_; }
    void setBlankWhenZero(bool on) { blankWhenZero_ = on; }
    // A single-line text wider than the element is cut to the characters that fit inside it,
    // as a field of fixed size shows it (the side away from the alignment is cut; centred text
    // loses both ends). Off by default: the text runs on past the element's edge.
    bool clipToWidth() const { return clipToWidth_; }
    void setClipToWidth(bool on) { clipToWidth_ = on; }
    // A value shown with a leading minus prints in this colour instead of the font's (none by
    // default).
    QColor negativeColor() const { return negativeColor_; }
    void setNegativeColor(const QColor& c) { negativeColor_ = c; }

  private:
    Font font_;
    QColor negativeColor_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    QString format_;
    bool blankWhenZero_ = false;
    bool clipToWidth_ = false;
};

class Label : public TextElement {
  public:
    Label(QString name, const QRectF& g, QString text)
        : TextElement(Kind::Label, std::move(name), g), text_(std::move(text)) {}
    QString text() const { return text_; }
    void setText(const QString& t) { text_ = t; }

  private:
    QString text_;
};

// A field of the pipeline (the band's own pipeline unless one is given).
class DBText : public TextElement {
  public:
    DBText(QString name, const QRectF& g, QString field, Pipeline* pipeline = nullptr)
        : TextElement(Kind::DBText, std::move(name), g),
          field_(std::move(field)),
          pipeline_(pipeline) {}
    QString field() const { return field_; }
    Pipeline* pipeline() const { return pipeline_; }

  private:
    QString field_;
    Pipeline* pipeline_;
};

// Multi-line text wrapped at the element's width; the band grows with it. Either a fixed
// text or a field of the pipeline.
class Memo : public TextElement {
  public:
    Memo(QString name, const QRectF& g, QString text, QString field = QString(),
         Pipeline* pipeline = nullptr)
        : TextElement(Kind::Memo, std::move(name), g),
          text_(std::move(text)),
          field_(std::move(field)),
          pipeline_(pipeline) {}
    QString text() const { return text_; }
    void setText(const QString& t) { text_ = t; }
    QString field() const { return field_; }
    Pipeline* pipeline() const { return pipeline_; }
    bool stretch() const { return stretch_; }

  private:
    QString text_, field_;
    Pipeline* pipeline_;
    bool stretch_ = true;
};

// The exact sum of a field over the rows of its scope: the whole report (or sub-table), or a
// group, restarting at zero when the group starts. Placed in a group's band it defaults to
// that group.
class Sum : public TextElement {
  public:
    Sum(QString name, const QRectF& g, QString field)
        : TextElement(Kind::Sum, std::move(name), g), field_(std::move(field)) {}
    QString field() const { return field_; }
    core::Decimal value() const { return value_; }
    void reset() { value_ = core::Decimal(); }
    void add(const core::Decimal& d) { value_ += d; }

  private:
    friend struct LayoutState;
    friend class ElementContainer;
    QString field_;
    Group* resetGroup_ = nullptr;
    core::Decimal value_;
};

// A value held by the report; code sets it, or its calculation runs each time the report
// (or the sub-table it belongs to) reads a row.
class Variable : public TextElement {
  public:
    using Calc = std::function<void(Variable&)>;
    Variable(QString name, const QRectF& g) : TextElement(Kind::Variable, std::move(name), g) {}
    QVariant value() const { return value_; }
    void setValue(const QVariant& v) { value_ = v; }
    void setDecimal(const core::Decimal& d) { value_ = QVariant::fromValue(d); }
    core::Decimal decimal() const;  // value as a decimal, 0 when not a number
    void setOnCalc(Calc c) { onCalc_ = std::move(c); }
    void calc() {
        if (onCalc_) onCalc_(*this);
    }

  private:
    QVariant value_;
    Calc onCalc_;
};

class SystemVariable : public TextElement {
  public:
    enum class Type {
        PageNo,         // page number
        PageCount,      // total pages ("?" in a one-pass report)
        PageNoOfCount,  // display format is a template with %1 (page) and %2 (count);
                        // default "Página %1 de %2"
        Date,           // date of generation, default "dd/mm/yyyy"
        Time,           // time of generation, default "hh:nn"
        DateTime        // date and time of generation, default "dd/mm/yyyy hh:nn"
    };
    SystemVariable(QString name, const QRectF& g, Type t)
        : TextElement(Kind::SystemVariable, std::move(name), g), type_(t) {}
    Type type() const { return type_; }

  private:
    Type type_;
};

// A line along the top (horizontal) or the left (vertical) edge of its rectangle.
class Line : public Element {
  public:
    Line(QString name, const QRectF& g, Qt::Orientation o, double weightPt)
        : Element(Kind::Line, std::move(name), g), orientation_(o), weight_(weightPt) {}
    Qt::Orientation orientation() const { return orientation_; }
    double weight() const { return weight_; }
    QColor color() const { return color_; }
    void setColor(const QColor& c) { color_ = c; }

  private:
    Qt::Orientation orientation_;
    double weight_;
    QColor color_ = Qt::black;
};

// A rectangle: filled (shaded cell) when fill is valid, outlined when the outline weight is
// above zero.
class Shape : public Element {
  public:
    Shape(QString name, const QRectF& g, QColor fill, double outlinePt)
        : Element(Kind::Shape, std::move(name), g), fill_(fill), outline_(outlinePt) {}
    QColor fill() const { return fill_; }
    void setFill(const QColor& c) { fill_ = c; }
    double outlineWeight() const { return outline_; }

  private:
    QColor fill_;
    double outline_;
};

class CheckBox : public Element {
  public:
    CheckBox(QString name, const QRectF& g, bool checked = false)
        : Element(Kind::CheckBox, std::move(name), g), checked_(checked) {}
    bool isChecked() const { return checked_; }
    void setChecked(bool on) { checked_ = on; }

  private:
    bool checked_;
};

// ---------------------------------------------------------------------------------------
// Containers: bands and regions

class ElementContainer {
  public:
    virtual ~ElementContainer() = default;

    Label* addLabel(const QString& name, const QRectF& g, const QString& text,
                    const Font& f = Font(), Qt::Alignment a = Qt::AlignLeft);
    DBText* addField(const QString& name, const QRectF& g, const QString& field,
                     const Font& f = Font(), Qt::Alignment a = Qt::AlignLeft,
                     const QString& format = QString(), bool blankWhenZero = false,
                     Pipeline* pipeline = nullptr);
    Memo* addMemo(const QString& name, const QRectF& g, const QString& text,
                  const Font& f = Font());
    Memo* addMemoField(const QString& name, const QRectF& g, const QString& field,
                       const Font& f = Font(), Pipeline* pipeline = nullptr);
    Sum* addSum(const QString& name, const QRectF& g, const QString& field, const Font& f = Font(),
                Qt::Alignment a = Qt::AlignRight, const QString& format = QString(),
                bool blankWhenZero = false);
    Variable* addVariable(const QString& name, const QRectF& g, const Font& f = Font(),
                          Qt::Alignment a = Qt::AlignRight, const QString& format = QString(),
                          bool blankWhenZero = false);
    SystemVariable* addSystemVariable(const QString& name, const QRectF& g, SystemVariable::Type t,
                                      const Font& f = Font(), Qt::Alignment a = Qt::AlignLeft,
                                      const QString& format = QString());
    Line* addHLine(const QString& name, double left, double top, double width,
                   double weightPt = 0.5);
    Line* addVLine(const QString& name, double left, double top, double height,
                   double weightPt = 0.5);
    Shape* addBox(const QString& name, const QRectF& g, const QColor& fill, double outlinePt = 0);
    CheckBox* addCheckBox(const QString& name, const QRectF& g, bool checked = false);
    class Region* addRegion(const QString& name, const QRectF& g);

    const std::vector<std::unique_ptr<Element>>& elements() const { return elements_; }
    // The element of that name here or in a region inside (nullptr when absent).
    Element* find(const QString& name) const;
    template <class T>
    T* findAs(const QString& name) const {
        return dynamic_cast<T*>(find(name));
    }

    virtual Band* band() = 0;  // the top band this container belongs to

  protected:
    template <class T>
    T* adopt(std::unique_ptr<T> e) {
        T* raw = e.get();
        e->parent_ = this;
        elements_.push_back(std::move(e));
        return raw;
    }

  private:
    std::vector<std::unique_ptr<Element>> elements_;
};

// A sub-table: its own title, detail and summary bands over a pipeline, printed in full
// inside the region that holds it.
class SubReport : public Element {
  public:
    SubReport(QString name, const QRectF& g, Pipeline* pipeline);
    ~SubReport() override;
    Pipeline* pipeline() const { return pipeline_; }
    void setPipeline(Pipeline* p) { pipeline_ = p; }
    Band* title();
    Band* detail();
    Band* summary();
    Band* titleIfAny() const { return title_.get(); }
    Band* summaryIfAny() const { return summary_.get(); }
    Element* find(const QString& name) const;

  private:
    Pipeline* pipeline_;
    std::unique_ptr<Band> title_, detail_, summary_;
};

class Region : public Element, public ElementContainer {
  public:
    Region(QString name, const QRectF& g) : Element(Kind::Region, std::move(name), g) {}
    SubReport* addSubReport(const QString& name, const QRectF& g, Pipeline* pipeline);
    Band* band() override;
};

class Band : public ElementContainer {
  public:
    enum class Type {
        Title,
        PageHeader,
        GroupHeader,
        Detail,
        GroupFooter,
        Summary,
        PageFooter,
        SubTitle,
        SubDetail,
        SubSummary
    };
    using BeforePrint = std::function<void(Band&)>;

    Band(Type type, QString name, double heightMm = 5, Group* group = nullptr,
         SubReport* owner = nullptr)
        : type_(type),
          name_(std::move(name)),
          height_(heightMm),
          group_(group),
          subReport_(owner) {}

    Type type() const { return type_; }
    const QString& name() const { return name_; }
    void setName(const QString& n) { name_ = n; }
    double height() const { return height_; }
    void setHeight(double mm) { height_ = mm; }
    bool isVisible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }
    Group* group() const { return group_; }
    void setBeforePrint(BeforePrint fn) { beforePrint_ = std::move(fn); }
    void runBeforePrint() {
        if (beforePrint_) beforePrint_(*this);
    }
    Band* band() override { return this; }

  private:
    Type type_;
    QString name_;
    double height_;
    bool visible_ = true;
    Group* group_;
    SubReport* subReport_;
    BeforePrint beforePrint_;
};

class Group {
  public:
    Group(QString name, QString breakField);
    const QString& name() const { return name_; }
    QString breakField() const { return breakField_; }
    Band* header() { return header_.get(); }
    Band* footer() { return footer_.get(); }
    // The header prints again at the top of every page on which the group goes on.
    bool reprintHeaderOnNewPage() const { return reprint_; }
    void setReprintHeaderOnNewPage(bool on) { reprint_ = on; }

  private:
    QString name_, breakField_;
    std::unique_ptr<Band> header_, footer_;
    bool reprint_ = false;
};

}  // namespace fluxo::report
