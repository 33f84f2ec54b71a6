#pragma once

// Fonts and text measuring in layout units (1/7200 inch, so that a point is 100 units and font
// sizes stay whole numbers): the font a report's Font stands for, greedy word wrap for memos
// and the cutting of a single-line text to the width of its element.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include "platform/report/Elements.h"

namespace fluxo::platform::report {

constexpr double kUnitsPerMm = 7200.0 / 25.4;

// The font of a text element, sized in layout units.
QFont toQFont(const Font& f);
// Greedy word wrap at width (mm); long words are cut.
QStringList wrapText(const QString& text, const QFontMetricsF& fm, double widthMm);
// The part of a single-line text that fits in widthMm: the start of a left-aligned text, the
// end of a right-aligned one, the middle of a centred one.
QString clipText(const QString& text, const QFontMetricsF& fm, double widthMm,
                 Qt::Alignment alignment);

}  // namespace fluxo::platform::report
