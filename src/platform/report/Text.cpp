// Fonts and text measuring in layout units (see Text.h).
#include "platform/report/Text.h"

namespace fluxo::platform::report {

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

QStringList wrapText(const QString& text, const QFontMetricsF& fm, double widthMm) {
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
                if (!piece.isEmpty() && fm.horizontalAdvance(piece + c) > width) {
                    lines << piece;
                    piece.clear();
                }
                piece += c;
            }
            return piece;
        };
        for (QString word : words) {
            QString candidate = line.isEmpty() ? word : line + ' ' + word;
            if (fm.horizontalAdvance(candidate) <= width || line.isEmpty()) {
                line = line.isEmpty() && fm.horizontalAdvance(word) > width ? cutWord(word)
                                                                            : candidate;
            } else {
                lines << line;
                line = fm.horizontalAdvance(word) > width ? cutWord(word) : word;
            }
        }
        lines << line;
    }
    while (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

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

}  // namespace fluxo::platform::report
