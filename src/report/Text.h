#pragma once

// Fonts and text measuring in layout units (1/7200 inch, so that a point is 100 units and font
// sizes stay whole numbers): the font a report's Font stands for, greedy word wrap for memos
// and the cutting of a single-line text to the width of its element.
//
// Whether a text fits is decided exactly as QFontMetricsF::horizontalAdvance measures it (the
// shaped text: glyph advances and kerning). Shaping a text at these sizes is slow (the glyphs
// are too large for the font engine's cache and load again each time), so TextMeasure first
// estimates the width from the advances of single characters and the kerning of pairs, each
// measured once, and shapes the text only when the estimate falls near the limit.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

#include "report/Elements.h"

namespace fluxo::report {

constexpr double kUnitsPerMm = 7200.0 / 25.4;

// The font of a text element, sized in layout units.
QFont toQFont(const Font& f);

// Widths of single-line texts in one font.
class TextMeasure {
  public:
    explicit TextMeasure(const QFont& font);
    const QFontMetricsF& metrics() const { return fm_; }
    // The width in layout units, as QFontMetricsF::horizontalAdvance gives it.
    double width(QStringView text) const;
    // width(text) <= maxWidth, answered from the estimate when it is clear of the limit by a
    // safe margin (a quarter of an em: more than the kerning of a pair, which is what the
    // estimate could miss where the context of a pair changed its shaping), by width()
    // otherwise.
    bool fits(QStringView text, double maxWidth);
    // fits() answered from the estimate alone; false when that cannot tell.
    bool clearlyFits(QStringView text, double maxWidth) {
        const double e = estimate(text);
        return e >= 0 && e <= maxWidth - margin_;
    }
    // The estimate: the sum of the characters' advances and of the kerning of neighbours; < 0
    // for a text with characters outside printable Latin-1, which only width() measures.
    double estimate(QStringView text);
    // The number of characters from the start (or the end) of a text whose estimate stays
    // within maxWidth; only for a text that estimate() measures.
    qsizetype longestFitting(QStringView text, double maxWidth, bool fromEnd);

  private:
    float advance(char16_t c);
    float kerning(char16_t a, char16_t b);

    QFontMetricsF fm_;
    double margin_;
    std::array<float, 256> advance_;
    std::vector<float> kerning_;  // 256 x 256, filled on use
};

// Greedy word wrap at width (mm); long words are cut.
QStringList wrapText(const QString& text, TextMeasure& m, double widthMm);
// The part of a single-line text that fits in widthMm: the start of a left-aligned text, the
// end of a right-aligned one, the middle of a centred one.
QString clipText(const QString& text, TextMeasure& m, double widthMm, Qt::Alignment alignment);

}  // namespace fluxo::report
