#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

#include "money/int128.h"

// An exact decimal amount of money: a whole number of units of 10^-scale kwacha. Sums and
// products by whole numbers are exact, so 0.1 + 0.2 is 0.3 and 3 × 19.99 is 59.97; nothing
// goes through binary floating point. Up to 18 decimal places, so texts written from binary
// doubles by earlier clients ("0.30000000000000004") still read exactly. A result beyond
// 10^36 units, or a step on the way to one that needs more, throws std::overflow_error (far
// beyond any till's amounts).
class Money {
  public:
    static constexpr int kMaxScale = 18;

    constexpr Money() = default;
    static Money whole(qint64 kwacha) { return Money(kwacha, 0); }
    // `units` of 10^-scale; scale in 0..kMaxScale.
    static Money fromUnits(qint64 units, int scale);
    // A decimal text exactly: optional blanks, an optional sign, digits with an optional
    // point (".5" and "5." included) and an optional exponent ("1e3", "2.5E-2"). Nothing for
    // anything else, or for more than kMaxScale decimal places.
    static std::optional<Money> parse(QStringView text);
    // The decimal a double was written from: its shortest text that reads back as it
    // (0.1 → 0.1). Nothing for NaN, infinities and values beyond the range.
    static std::optional<Money> fromDouble(double value);

    // Units of 10^-scale(); throws std::overflow_error beyond 64 bits.
    qint64 units() const;
    int scale() const { return scale_; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }
    double toDouble() const;

    Money operator+(Money other) const;
    Money operator-(Money other) const;
    Money operator-() const;
    Money operator*(qint64 factor) const;
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }

    // The value rounded half away from zero to `decimals` places (0..kMaxScale).
    Money rounded(int decimals) const;
    // This amount divided by `divisor` (not 0), rounded half away from zero to `decimals`.
    Money dividedBy(qint64 divisor, int decimals) const;

    // Compares values, whatever the scales: 1.50 == 1.5.
    std::strong_ordering operator<=>(const Money& other) const;
    bool operator==(const Money& other) const { return (*this <=> other) == 0; }

    // The amount text: the shortest decimal of the value, always with a point and never
    // rounded ("0.3", "25.0", "-0.5", "59.97").
    QString text() const;
    // Exactly `decimals` places after the point (0 gives no point), rounded half away from
    // zero: "1.64", "4000.00".
    QString fixedText(int decimals) const;

  private:
    constexpr Money(money_detail::Int128 units, int scale) : units_(units), scale_(scale) {}

    money_detail::Int128 units_ = 0;
    int scale_ = 0;
};
