/*
 * Checks the report's fast text measuring against Qt's own shaping, with
 * QFontMetricsF::horizontalAdvance as the reference. A fixed set of awkward strings plus 200
 * pseudo-random ones is run through TextMeasure, and then through clipText and wrapText, which
 * take a TextMeasure to decide what fits. Widths given in millimetres are turned into font units
 * with kUnitsPerMm before they are compared with an advance.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QRandomGenerator>

#include "report/Text.h"

using namespace fluxo::report;

namespace {

// Names and documents as the cash-flow report shows them, pairs that kern, texts of digits
// only (shaped apart from letters), characters outside Latin-1 and a soft hyphen; then random
// printable Latin-1.
QStringList texts() {
    QStringList t = {"Atacadão Bandeirantes Ltda 952",
                     "Rede de Supermercados Pioneiro Ltda 1399",
                     "TIT 0201599/1",
                     "NF 11111/11",
                     "0201599/1",
                     "1111111111",
                     "AVATAR To Wa Yo LT. P. F. V, Ty",
                     "FORNECEDOR DE INSUMOS E EMBALAGENS DO NORTE LTDA",
                     "Frigorífico Águia Ç ã õ ü ÿ ß",
                     "Δ Ω Grécia",
                     QString("A") + QChar(0xad) + "V",
                     " ",
                     ""};
    // The fixed seed gives the same 200 strings on each run, so a failure can be repeated.
    QRandomGenerator rng(14);
    for (int i = 0; i < 200; ++i) {
        QString s;
        const int n = 1 + int(rng.bounded(40));
        for (int k = 0; k < n; ++k) {
            // Gives 0x20 to 0xff; the control range 0x7f to 0x9f is then replaced by 'e', which
            // leaves printable characters.
            char16_t c = char16_t(0x20 + rng.bounded(0xe0));
            if (c >= 0x7f && c < 0xa0) c = u'e';
            s += QChar(c);
        }
        t << s;
    }
    return t;
}

QList<QFont> fonts() {
    QList<QFont> f;
    for (double pt : {7.0, 8.0, 10.0, 16.0}) {
        f << toQFont(Font(pt)) << toQFont(Font(pt, true)) << toQFont(Font(pt, false, true));
    }
    return f;
}

// The longest piece that fits, measured by the shaped text alone.
QString clipReference(const QString& text, const QFontMetricsF& fm, double widthMm,
                      Qt::Alignment a) {
    // Tries lengths from the whole text down to zero. Centred text loses characters at both ends:
    // 5 characters cut to 2 start at (5 - 2) / 2 = 1.
    const double width = widthMm * kUnitsPerMm;
    for (qsizetype n = text.size(); n >= 0; --n) {
        const QString piece = a & Qt::AlignRight     ? text.right(n)
                              : a & Qt::AlignHCenter ? text.mid((text.size() - n) / 2, n)
                                                     : text.left(n);
        if (fm.horizontalAdvance(piece) <= width) return piece;
    }
    return QString();
}

}  // namespace

TEST(TextMeasure, FitsAnswersAsTheShapedTextAtEveryLimit) {
    const QStringList all = texts();
    for (const QFont& f : fonts()) {
        SCOPED_TRACE(f.key().toStdString());
        TextMeasure m(f);
        const QFontMetricsF fm(f);
        for (const QString& t : all) {
            SCOPED_TRACE(t.toStdString());
            const double w = fm.horizontalAdvance(t);
            const double e = m.estimate(t);
            // A negative estimate means there is none to compare; otherwise it may be off by less
            // than an eighth of the font's pixel size.
            if (e >= 0) EXPECT_LT(std::abs(e - w), f.pixelSize() / 8.0);
            // The limits crowd around the exact width, where an estimate alone could answer
            // wrongly. A text exactly as wide as the limit counts as fitting.
            for (double limit : {w, w - 1 / 64.0, w + 1 / 64.0, w - f.pixelSize() * 0.2,
                                 w + f.pixelSize() * 0.2, w * 0.5, w * 2 + 1})
                EXPECT_EQ(m.fits(t, limit), w <= limit) << limit;
        }
    }
}

TEST(TextMeasure, ClippedAndWrappedAsByTheShapedText) {
    const QStringList all = texts();
    const QFont f = toQFont(Font(8));
    const QFontMetricsF fm(f);
    TextMeasure m(f);
    for (const QString& t : all) {
        SCOPED_TRACE(t.toStdString());
        for (double widthMm : {5.0, 23.8, 49.2})
            for (Qt::Alignment a : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter})
                EXPECT_EQ(clipText(t, m, widthMm, a), clipReference(t, fm, widthMm, a));
        // every wrapped line fits, and the next word would not have
        const QStringList lines = wrapText(t, m, 30);
        // The first check catches lines that are too long, the second lines broken too early:
        // adding the next line's first word must exceed 30 mm. An empty next line has no word to
        // try.
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_LE(fm.horizontalAdvance(lines[i]), 30 * kUnitsPerMm) << lines[i].toStdString();
            if (i + 1 < lines.size() && !lines[i + 1].isEmpty())
                EXPECT_GT(fm.horizontalAdvance(lines[i] + ' ' + lines[i + 1].section(' ', 0, 0)),
                          30 * kUnitsPerMm);
        }
    }
}
