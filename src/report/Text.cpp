// Fonts and text measuring in layout units (see Text.h).
#include "report/Text.h"

#include <cmath>
#include <limits>

namespace fluxo::report {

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

namespace {

// Printable Latin-1: the characters whose advances and pairs are kept. The soft hyphen is left
// out (it takes no room and does not part the characters around it).
bool keptChar(char16_t c) {
    return (c >= 0x20 && c < 0x7f) || (c >= 0xa0 && c <= 0xff && c != 0xad);
}

constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TextMeasure::TextMeasure(const QFont& font)
    : fm_(font), margin_((font.pixelSize() > 0 ? font.pixelSize() : fm_.height()) / 4) {
    advance_.fill(kUnknown);
}

double TextMeasure::width(QStringView text) const {
    return fm_.horizontalAdvance(text.toString());
}

float TextMeasure::advance(char16_t c) {
    float& a = advance_[c];
    if (std::isnan(a)) a = float(fm_.horizontalAdvance(QString(QChar(c))));
    return a;
}

float TextMeasure::kerning(char16_t a, char16_t b) {
    if (kerning_.empty()) kerning_.assign(256 * 256, kUnknown);
    float& k = kerning_[size_t(a) * 256 + b];
    if (std::isnan(k)) {
        const QChar pair[] = {QChar(a), QChar(b)};
        k = float(fm_.horizontalAdvance(QString(pair, 2)) - advance(a) - advance(b));
    }
    return k;
}

double TextMeasure::estimate(QStringView text) {
    double w = 0;
    char16_t previous = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!keptChar(c)) return -1;
        w += advance(c);
        if (previous) w += kerning(previous, c);
        previous = c;
    }
    return w;
}

qsizetype TextMeasure::longestFitting(QStringView text, double maxWidth, bool fromEnd) {
    double w = 0;
    char16_t previous = 0;
    for (qsizetype n = 0; n < text.size(); ++n) {
        const char16_t c = text[fromEnd ? text.size() - 1 - n : n].unicode();
        w += advance(c);
        if (previous) w += fromEnd ? kerning(c, previous) : kerning(previous, c);
        if (w > maxWidth) return n;
        previous = c;
    }
    return text.size();
}

bool TextMeasure::fits(QStringView text, double maxWidth) {
    const double e = estimate(text);
    if (e >= 0) {
        if (e <= maxWidth - margin_) return true;
        if (e > maxWidth + margin_) return false;
    }
    return width(text) <= maxWidth;
}

QStringList wrapText(const QString& text, TextMeasure& m, double widthMm) {
    const double width = widthMm * kUnitsPerMm;
    QStringList lines;
    const QStringList paragraphs = QString(text).replace("\r\n", "\n").split('\n');
    for (const QString& para : paragraphs) {
        const QStringList words = para.split(' ', Qt::SkipEmptyParts);
        QString line;
        // A word longer than the line is cut: its full pieces become lines, the rest starts the
        // line that follows.
        auto cutWord = [&](const QString& word) {
            QString piece;
            for (QChar c : word) {
                if (!piece.isEmpty() && !m.fits(QString(piece + c), width)) {
                    lines << piece;
                    piece.clear();
                }
                piece += c;
            }
            return piece;
        };
        for (QString word : words) {
            QString candidate = line.isEmpty() ? word : line + ' ' + word;
            if (m.fits(candidate, width) || line.isEmpty()) {
                line = line.isEmpty() && !m.fits(word, width) ? cutWord(word) : candidate;
            } else {
                lines << line;
                line = !m.fits(word, width) ? cutWord(word) : word;
            }
        }
        lines << line;
    }
    while (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString clipText(const QString& text, TextMeasure& m, double widthMm, Qt::Alignment alignment) {
    const double width = widthMm * kUnitsPerMm;
    if (m.fits(text, width)) return text;
    const Qt::Alignment h = alignment & Qt::AlignHorizontal_Mask;
    const bool right = h & Qt::AlignRight, centre = !right && (h & Qt::AlignHCenter);
    auto piece = [&](qsizetype n) {
        const QStringView t(text);
        if (right) return t.right(n);
        if (centre) return t.mid((text.size() - n) / 2, n);
        return t.left(n);
    };
    // The longest piece that fits: the advance grows with the length. A piece kept from the
    // start or the end: the length where the estimate passes the width, confirmed by the
    // piece one character longer not fitting.
    if (!centre && m.estimate(text) >= 0) {
        const qsizetype n = m.longestFitting(text, width, right);
        if (m.fits(piece(n), width) && (n == text.size() || !m.fits(piece(n + 1), width)))
            return piece(n).toString();
    }
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.fits(piece(mid), width))
            lo = mid;
        else
            hi = mid - 1;
    }
    return piece(lo).toString();
}

}  // namespace fluxo::report
