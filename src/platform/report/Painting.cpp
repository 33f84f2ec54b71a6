// Drawing the items of a generated page through QPainter, with the paper's top left at the
// painter's origin: the preview, printers and PDF files all draw pages this way.
#include <QPainter>

#include "platform/report/Report.h"
#include "platform/report/Text.h"

namespace fluxo::platform::report {

// Goes through pages(), so the first call may run a whole generation before anything is drawn. The
// index is 0-based while Page::number counts from 1; an index out of range draws nothing.
void Report::renderPage(QPainter& painter, int index, double pxPerMm) {
    const QList<Page>& all = pages();
    if (index < 0 || index >= all.size()) return;
    renderPage(painter, all[index], pxPerMm);
}

// Needs nothing but the page itself, hence static. The save and restore pair hands the painter
// back with its scale, pen, brush, font and hints unchanged.
void Report::renderPage(QPainter& painter, const Page& page, double pxPerMm) {
    painter.save();
    // After this scaling one painter unit is one layout unit (1/7200 inch), the unit item fonts
    // are sized in, so text and geometry keep their proportions at any pxPerMm.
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
                // Only the horizontal part of the item's alignment counts; text hangs from the top
                // of its rectangle and may run past its edges without being cut.
                const int flags = int(it.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                                  Qt::TextDontClip | Qt::TextSingleLine;
                // A positive lineHeight marks a memo, whose lines are placed one by one instead of
                // by font spacing: with y = 10 and lineHeight = 4, the third line starts at 18 mm.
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
                // One point is 100 layout units, so 0.5 pt gives a width of 50. The minimum of 1
                // avoids width 0, which Qt draws as one device pixel at any scale.
                QPen pen(it.color, std::max(1.0, it.penPt * 100));
                // Qt's default square cap would lengthen the line by half the pen width at each
                // end.
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                const QRectF r = rectU(it.rect);
                // The line is the rectangle's diagonal, so zero height gives a horizontal rule and
                // zero width a vertical one.
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.bottom()));
                break;
            }
            case PageItem::Kind::Box: {
                // The outline is black whatever the item's color; penPt = 0 means no outline, and
                // a fill left unset means no filling.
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
                    // The cross is inset by 20% on each side: in a 4 mm box it spans the middle
                    // 2.4 mm.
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
