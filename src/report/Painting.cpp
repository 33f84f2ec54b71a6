// Drawing the items of a generated page through QPainter, with the paper's top left at the
// painter's origin: the preview and printers draw pages this way.
#include <QPainter>

#include "report/Report.h"
#include "report/Text.h"

namespace fluxo::report {

namespace {

// One item as the painter needs it, from either form of a page.
struct ItemView {
    // The rectangle, font and colours are references and the text is a view, so a view must not
    // outlive the item and style it was made from. Both renderers build it as a temporary that
    // lasts for one draw() call.
    PageItem::Kind kind;
    const QRectF& rect;
    QStringView text;
    const QFont& font;
    const QColor& color;
    const QColor& fill;
    double penPt;
    Qt::Alignment alignment;
    double lineHeight;
    bool checked;
};

class PagePainter {
  public:
    // Scales the painter so that one layout unit is the drawing unit: at 4 pixels per mm, 10 mm
    // becomes 10 * kUnitsPerMm units and lands on pixel 40. Fonts sized in layout units then need
    // no conversion. The save() here is paired with the restore() in the destructor, so the
    // caller's painter state comes back however drawing ends.
    PagePainter(QPainter& painter, double pxPerMm) : p_(painter) {
        p_.save();
        const double k = pxPerMm / kUnitsPerMm;
        p_.scale(k, k);
        p_.setRenderHint(QPainter::Antialiasing, true);
        p_.setRenderHint(QPainter::TextAntialiasing, true);
    }
    ~PagePainter() { p_.restore(); }

    void draw(const ItemView& it) {
        switch (it.kind) {
            case PageItem::Kind::Text: {
                if (it.text.isEmpty()) break;
                p_.setFont(it.font);
                p_.setPen(it.color);
                const int flags = int(it.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                                  Qt::TextDontClip | Qt::TextSingleLine;
                // A single-line draw doesn't break at '\n', so memo lines are split and placed
                // here. With the top at 20 mm and a line height of 5, the third line starts at 30.
                if (it.lineHeight > 0) {
                    int i = 0;
                    for (QStringView line : it.text.split(u'\n')) {
                        QRectF lr(it.rect.x(), it.rect.y() + i++ * it.lineHeight, it.rect.width(),
                                  it.lineHeight);
                        p_.drawText(units(lr), flags, line.toString());
                    }
                } else {
                    p_.drawText(units(it.rect), flags, it.text.toString());
                }
                break;
            }
            case PageItem::Kind::Line: {
                // A point is 100 layout units, so 0.5 pt gives a width of 50. The minimum of 1
                // keeps the width from being 0, which Qt draws one pixel wide at any scale.
                QPen pen(it.color, std::max(1.0, it.penPt * 100));
                // Qt's default square cap would lengthen the line by half its width at both ends.
                pen.setCapStyle(Qt::FlatCap);
                p_.setPen(pen);
                const QRectF r = units(it.rect);
                p_.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()));
                break;
            }
            case PageItem::Kind::Box: {
                // No pen width means no outline, hence NoPen: a pen of width 0 would still draw a
                // hairline.
                p_.setPen(it.penPt > 0 ? QPen(Qt::black, it.penPt * 100) : QPen(Qt::NoPen));
                p_.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
                p_.drawRect(units(it.rect));
                p_.setBrush(Qt::NoBrush);
                break;
            }
            case PageItem::Kind::CheckBox: {
                p_.setPen(QPen(Qt::black, it.penPt * 100));
                p_.setBrush(Qt::NoBrush);
                const QRectF r = units(it.rect);
                p_.drawRect(r);
                if (it.checked) {
                    const QRectF in = r.adjusted(r.width() * 0.2, r.height() * 0.2,
                                                 -r.width() * 0.2, -r.height() * 0.2);
                    p_.drawLine(in.topLeft(), in.bottomRight());
                    p_.drawLine(in.topRight(), in.bottomLeft());
                }
                break;
            }
        }
    }

  private:
    static QRectF units(const QRectF& r) {
        return QRectF(r.x() * kUnitsPerMm, r.y() * kUnitsPerMm, r.width() * kUnitsPerMm,
                      r.height() * kUnitsPerMm);
    }
    QPainter& p_;
};

void renderStored(QPainter& painter, const PageStore& store, int index, double pxPerMm) {
    PagePainter out(painter, pxPerMm);
    const PageStore::StoredPage& page = store.at(index);
    for (const PageStore::Item& it : page.items) {
        const PageStore::Style& s = store.style(it.style);
        out.draw({it.kind, it.rect, page.textOf(it), s.font, s.color, s.fill, s.penPt, s.alignment,
                  s.lineHeight, it.checked});
    }
}

}  // namespace

void Report::renderPage(QPainter& painter, int index, double pxPerMm) {
    // Generates on first use, unless run_ is set; then the pages counted by pagesReady() can be
    // drawn, and an index beyond them draws nothing.
    if (!generated_ && !run_) generate();
    if (index < 0 || index >= pagesReady()) return;
    renderStored(painter, store_, index, pxPerMm);
}

void Report::renderPage(QPainter& painter, const Page& page, double pxPerMm) {
    PagePainter out(painter, pxPerMm);
    for (const PageItem& it : page.items)
        out.draw({it.kind, it.rect, it.text, it.font, it.color, it.fill, it.penPt, it.alignment,
                  it.lineHeight, it.checked});
}

}  // namespace fluxo::report
