#pragma once

// The library's one money type, also used for the report's sums: an exact fixed-point value
// with eight decimal places held in a 128-bit integer. Amounts enter as decimal text (the
// server's text of a numeric column, a typed amount) or as whole cents, are added and compared
// here without any binary floating point, and leave as decimal text (a statement parameter,
// the text of a page or of a numeric edit).

#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <optional>

namespace fluxo::core {

class Decimal {
  public:
    static constexpr int kScale = 8;

    Decimal() = default;
    static Decimal fromInteger(qint64 v);
    static Decimal fromCents(qint64 cents);
    // Decimal text with '.' as decimal point ("-1234.5", "12", "1e3" is refused); surrounding
    // blanks are allowed. Digits beyond the eighth decimal are rounded half away from zero.
    static std::optional<Decimal> fromText(const QString& text);
    // The same from UTF-8 text (the server's text of a number), without building a QString.
    static std::optional<Decimal> fromUtf8(QByteArrayView text);
    // The shortest decimal text that reads back as the same double: for numbers that are not
    // money (a report may show a computed double).
    static Decimal fromDouble(double v);
    // The largest magnitude fromText reads (28 integer digits, eight decimals all nines).
    static Decimal max();

    bool isZero() const { return raw_ == 0; }
    bool isNegative() const { return raw_ < 0; }
    Decimal abs() const { return raw_ < 0 ? -*this : *this; }
    // Rounded half away from zero to the given number of decimals (0..8).
    Decimal rounded(int decimals) const;
    qint64 toCents() const;  // rounded half away from zero
    // Plain text with '.' and exactly `decimals` decimals (rounded), or with the needed
    // decimals only when decimals < 0.
    QString toString(int decimals = -1) const;

    Decimal operator-() const { return fromRaw(-raw_); }
    Decimal operator+(const Decimal& o) const { return fromRaw(raw_ + o.raw_); }
    Decimal operator-(const Decimal& o) const { return fromRaw(raw_ - o.raw_); }
    Decimal& operator+=(const Decimal& o) {
        raw_ += o.raw_;
        return *this;
    }
    Decimal& operator-=(const Decimal& o) {
        raw_ -= o.raw_;
        return *this;
    }
    bool operator==(const Decimal& o) const { return raw_ == o.raw_; }
    bool operator!=(const Decimal& o) const { return raw_ != o.raw_; }
    bool operator<(const Decimal& o) const { return raw_ < o.raw_; }
    bool operator<=(const Decimal& o) const { return raw_ <= o.raw_; }
    bool operator>(const Decimal& o) const { return raw_ > o.raw_; }
    bool operator>=(const Decimal& o) const { return raw_ >= o.raw_; }

  private:
    static Decimal fromRaw(__int128 r) {
        Decimal d;
        d.raw_ = r;
        return d;
    }
    __int128 raw_ = 0;
};

}  // namespace fluxo::core

Q_DECLARE_METATYPE(fluxo::core::Decimal)
