/*
 * Converts between decimal text, whole numbers, cents and the raw integer, which is the value
 * times 10^8. Both text readers trim their input and share parseDecimal, and fromDouble goes
 * through text as well. Rounding of a stored value goes through divRound, while parseDecimal
 * rounds the digits it reads by itself.
 */
#include "core/Decimal.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace fluxo::core {

namespace {
constexpr __int128 pow10(int n) {
    __int128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}
constexpr __int128 kOne = pow10(Decimal::kScale);

// Divides rounding half away from zero.
__int128 divRound(__int128 v, __int128 d) {
    // Needs d > 0. The step takes its sign from v because q may be 0: -60 / 100 gives q = 0 and r
    // = 60 after the sign is dropped, 120 >= 100, so the result is -1. With d = 1 the remainder is
    // 0 and v comes back unchanged.
    __int128 q = v / d, r = v % d;
    if (r < 0) r = -r;
    if (2 * r >= d) q += v < 0 ? -1 : 1;
    return q;
}
}  // namespace

Decimal Decimal::fromInteger(qint64 v) {
    return fromRaw(__int128(v) * kOne);
}

Decimal Decimal::fromCents(qint64 cents) {
    // One cent is 10^6 raw units, so 1234 cents become 1234000000, which is 12.34.
    return fromRaw(__int128(cents) * pow10(kScale - 2));
}

namespace {

// The digits of a decimal text (t: its characters as char16_t, without surrounding blanks).
template <class Text>
std::optional<Decimal> parseDecimal(const Text& t, Decimal (*fromRaw)(__int128)) {
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    __int128 intPart = 0;
    int intDigits = 0;
    while (i < t.size() && isDigit(t[i])) {
        intPart = intPart * 10 + (t[i++] - u'0');
        // Leading zeros count too. 28 integer digits and eight decimals make 36 digits, which fit
        // in 128 bits.
        if (++intDigits > 28) return std::nullopt;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            const int digit = t[i++] - u'0';
            if (fracDigits < Decimal::kScale) {
                frac = frac * 10 + digit;
                ++fracDigits;
            } else if (fracDigits++ == Decimal::kScale) {
                roundUp = digit >= 5;
            }
        }
    }
    // Leftover characters refuse the whole text, as does a text without digits: "5." and ".5" are
    // read, "." and "" are not.
    if (i != t.size() || (intDigits == 0 && fracDigits == 0)) return std::nullopt;
    for (int k = std::min(fracDigits, int(Decimal::kScale)); k < Decimal::kScale; ++k) frac *= 10;
    // The extra unit is added before the sign, which makes it round away from zero, and it may
    // carry into the integer part: "0.999999999" becomes 1.
    const __int128 raw = intPart * kOne + frac + (roundUp ? 1 : 0);
    return fromRaw(negative ? -raw : raw);
}

// A QString's UTF-16 units seen as characters.
struct Utf16Text {
    const QString& text;
    qsizetype size() const { return text.size(); }
    char16_t operator[](qsizetype i) const { return text[i].unicode(); }
};

// ASCII bytes seen as characters.
struct AsciiText {
    QByteArrayView bytes;
    qsizetype size() const { return bytes.size(); }
    char16_t operator[](qsizetype i) const { return char16_t(uchar(bytes[i])); }
};

}  // namespace

std::optional<Decimal> Decimal::fromUtf8(QByteArrayView text) {
    // A byte outside ASCII may belong to a Unicode blank such as a no-break space, which only
    // QString's trimming recognises.
    for (char c : text)
        if (uchar(c) >= 0x80) return fromText(QString::fromUtf8(text));
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.isEmpty() && blank(text.front())) text = text.sliced(1);
    while (!text.isEmpty() && blank(text.back())) text.chop(1);
    return parseDecimal(AsciiText{text}, &Decimal::fromRaw);
}

std::optional<Decimal> Decimal::fromText(const QString& text) {
    const QString t = text.trimmed();
    return parseDecimal(Utf16Text{t}, &Decimal::fromRaw);
}

Decimal Decimal::fromDouble(double v) {
    if (!std::isfinite(v)) return Decimal();
    // The 'f' form avoids exponents, which parseDecimal refuses. A double with more than 28
    // integer digits ends as zero, like NaN and infinity above.
    return fromText(QString::number(v, 'f', QLocale::FloatingPointShortest)).value_or(Decimal());
}

Decimal Decimal::rounded(int decimals) const {
    decimals = std::clamp(decimals, 0, int(kScale));
    const __int128 unit = pow10(kScale - decimals);
    return fromRaw(divRound(raw_, unit) * unit);
}

qint64 Decimal::toCents() const {
    // The cast keeps 64 bits, so the amount in cents must fit in a qint64.
    return qint64(divRound(raw_, pow10(kScale - 2)));
}

Decimal Decimal::max() {
    return fromRaw(pow10(28 + kScale) - 1);
}

QString Decimal::toString(int decimals) const {
    __int128 v = raw_;
    int shown = kScale;
    if (decimals >= 0) {
        shown = std::min(decimals, int(kScale));
        v = divRound(raw_, pow10(kScale - shown));
    }
    // The sign is read after rounding, so -0.004 with two decimals prints "0.00" without a minus.
    const bool negative = v < 0;
    if (negative) v = -v;
    // Digits from the right, at least one before the decimal point.
    char16_t digits[48];
    int n = 0;
    // Most of the work is division, and the 64-bit one is cheaper; larger values take the 128-bit
    // loop.
    if (v <= __int128(std::numeric_limits<quint64>::max())) {
        auto u = quint64(v);
        do {
            digits[n++] = char16_t('0' + u % 10);
            u /= 10;
        } while (u > 0);
    } else {
        do {
            digits[n++] = char16_t('0' + int(v % 10));
            v /= 10;
        } while (v > 0);
    }
    while (n <= shown) digits[n++] = u'0';
    int fracEnd = 0;  // digits[fracEnd..shown) are the decimals kept
    // 1.5 is held as 150000000: seven zeros are skipped, fracEnd is 7 and the text is "1.5".
    if (decimals < 0)
        while (fracEnd < shown && digits[fracEnd] == u'0') ++fracEnd;
    bool allZero = true;
    for (int i = fracEnd; i < n; ++i) allZero = allZero && digits[i] == u'0';
    QString out;
    out.reserve(n + 2);
    if (negative && !allZero) out += QLatin1Char('-');
    for (int i = n - 1; i >= shown; --i) out += QChar(digits[i]);
    if (fracEnd < shown) {
        out += QLatin1Char('.');
        for (int i = shown - 1; i >= fracEnd; --i) out += QChar(digits[i]);
    }
    return out;
}

}  // namespace fluxo::core
