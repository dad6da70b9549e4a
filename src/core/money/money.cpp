/*
 * Does exact decimal arithmetic on a 128-bit whole number of units paired with a count of decimal
 * places. Operands are brought to a common scale before they are added, and every result must stay
 * within 10^36 units: the operators throw beyond that, while parse() returns nothing. Decimal
 * rounding happens in one place, divideRounded(), which rounded() and dividedBy() share. Text
 * leaves through fixedText(), which text() calls once it has dropped trailing zeros, and
 * conversions to and from double go through decimal text as well.
 */
#include "money/money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using Wide = money_detail::Int128;

constexpr Wide pow10(int n) {
    Wide value = 1;
    for (int i = 0; i < n; ++i) {
        value *= 10;
    }
    return value;
}

// Far above any amount, far below the 128-bit limit, so one more step never wraps.
constexpr Wide kLimit = pow10(36);
// How far a numerator may grow on the way to a quotient: still inside 127 bits.
constexpr Wide kWorkLimit = pow10(38);

// Checking after an addition is enough: two amounts within 10^36 sum to at most 2·10^36, far
// inside 127 bits.
Wide checked(Wide value) {
    if (value > kLimit || value < -kLimit) {
        throw std::overflow_error("amount out of range");
    }
    return value;
}

Wide magnitude(Wide value) {
    return value < 0 ? -value : value;
}

// a × b, or std::overflow_error when its magnitude would pass `limit` (checked before
// multiplying, so nothing wraps).
Wide times(Wide a, Wide b, Wide limit = kLimit) {
    constexpr Wide kWord = std::numeric_limits<std::int64_t>::max();
    const Wide magnitudeA = magnitude(a);
    const Wide magnitudeB = magnitude(b);
    // Two factors of 63 bits multiply within 127 bits: no division needed to check them.
    const bool fits = (magnitudeA <= kWord && magnitudeB <= kWord) || magnitudeA == 0 ||
                      magnitudeB <= limit / magnitudeA;
    if (!fits) {
        throw std::overflow_error("amount out of range");
    }
    const Wide product = a * b;
    // The 63-bit shortcut above skips the limit, and such a product can reach about 8.5·10^37, so
    // the result is compared here as well.
    if (product > limit || product < -limit) {
        throw std::overflow_error("amount out of range");
    }
    return product;
}

// Units of `units`/10^from expressed in 10^-to, to >= from.
Wide widen(Wide units, int from, int to) {
    return to == from ? units : times(units, pow10(to - from));
}

// n / d rounded half away from zero (d > 0).
Wide divideRounded(Wide n, Wide d) {
    // Division truncates toward zero and the remainder takes the sign of n, so the correction
    // steps away from zero on either side: -5 / 2 gives -2 remainder -1, twice 1 reaches 2, and
    // the result is -3.
    const Wide quotient = n / d;
    const Wide remainder = n % d;
    const Wide twice = magnitude(remainder) * 2;
    if (twice >= d) {
        return quotient + (n < 0 ? -1 : 1);
    }
    return quotient;
}

// Compares a/10^shift with b without multiplying a by 10^shift, which could pass 128 bits:
// b = q·10^shift + r with |r| < 10^shift and r of b's sign.
std::strong_ordering compareShifted(Wide a, Wide b, int shift) {
    const Wide step = pow10(shift);
    const Wide q = b / step;
    if (a != q) {
        return a <=> q;
    }
    // With equal quotients the remainder decides. For -1 against -1.5, b = -15 and shift = 1 give
    // q = -1 and r = -5, and 0 > -5 makes a the greater.
    return Wide(0) <=> b % step;
}

}  // namespace

Money Money::fromUnits(qint64 units, int scale) {
    // This range also keeps the power of ten for any difference of two scales within 10^18.
    if (scale < 0 || scale > kMaxScale) {
        throw std::invalid_argument("scale out of range");
    }
    return Money(Wide(units), scale);
}

std::optional<Money> Money::parse(QStringView text) {
    const QString trimmed = text.trimmed().toString();
    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    bool negative = false;
    if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
        negative = trimmed[i] == u'-';
        ++i;
    }
    Wide digits = 0;
    int decimals = 0;
    int digitCount = 0;
    bool point = false;
    for (; i < n; ++i) {
        const QChar c = trimmed[i];
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            // Tested before the step, so digits reaches at most 10^37 + 9 and cannot wrap. It may
            // still end above kLimit, which the last check of the method catches.
            if (digits > kLimit) {
                return std::nullopt;
            }
            digits = digits * 10 + (c.unicode() - u'0');
            ++digitCount;
            if (point) {
                ++decimals;
            }
        } else {
            // The first other character ends the digits. Unless it starts an exponent, the i != n
            // test below rejects the text, as with the second point of "1.2.3".
            break;
        }
    }
    if (digitCount == 0) {
        return std::nullopt;
    }
    int exponent = 0;
    if (i < n && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-')) {
            negativeExponent = trimmed[i] == u'-';
            ++i;
        }
        if (i == n) {
            return std::nullopt;
        }
        for (; i < n; ++i) {
            const QChar c = trimmed[i];
            // Testing the exponent before it grows holds it to 10009 at most, so a long run of
            // digits cannot overflow the int.
            if (c < u'0' || c > u'9' || exponent > 1000) {
                return std::nullopt;
            }
            exponent = exponent * 10 + (c.unicode() - u'0');
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }
    if (i != n) {
        return std::nullopt;
    }
    // The value is digits · 10^-scale: "1.25e1" has digits 125, two decimals and exponent 1,
    // giving scale 1 and 12.5. A large exponent makes the scale negative.
    int scale = decimals - exponent;
    // Trailing zeros past the point carry no value; drop them so "1.50000000000000" fits.
    while (scale > 0 && digits % 10 == 0 && digits != 0) {
        digits /= 10;
        --scale;
    }
    // Zero has the same value at any scale, so "0e-30" is accepted with scale 1 instead of failing
    // the kMaxScale test.
    if (digits == 0) {
        scale = std::clamp(scale, 0, 1);
    }
    // A negative scale is multiplied out, as "12e3" becomes 12000 at scale 0. Checking after each
    // step stops the loop before the number can wrap.
    while (scale < 0) {
        digits *= 10;
        ++scale;
        if (digits > kLimit) {
            return std::nullopt;
        }
    }
    if (scale > kMaxScale || digits > kLimit) {
        return std::nullopt;
    }
    return Money(negative ? -digits : digits, scale);
}

std::optional<Money> Money::fromDouble(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    char buffer[64];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double, possibly with an exponent such as "1e+22", which parse() accepts. It adds no
    // terminating null, hence the explicit length below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return parse(QString::fromLatin1(buffer, result.ptr - buffer));
}

double Money::toDouble() const {
    // Reading the decimal text rounds to binary once; converting the units and then dividing by a
    // power of ten could round twice.
    return text().toDouble();
}

qint64 Money::units() const {
    if (units_ > Wide(std::numeric_limits<qint64>::max()) ||
        units_ < Wide(std::numeric_limits<qint64>::min())) {
        throw std::overflow_error("amount out of range");
    }
    return static_cast<std::int64_t>(units_);
}

Money Money::operator+(Money other) const {
    // The larger scale loses no digits: 1.5 + 0.25 becomes 150 + 25 units at scale 2, which is
    // 1.75.
    const int scale = std::max(scale_, other.scale_);
    return Money(checked(widen(units_, scale_, scale) + widen(other.units_, other.scale_, scale)),
                 scale);
}

Money Money::operator-(Money other) const {
    return *this + (-other);
}

Money Money::operator-() const {
    return Money(checked(-Wide(units_)), scale_);
}

Money Money::operator*(qint64 factor) const {
    return Money(times(units_, Wide(factor)), scale_);
}

Money Money::rounded(int decimals) const {
    if (decimals < 0 || decimals > kMaxScale) {
        throw std::invalid_argument("decimals out of range");
    }
    // The result can therefore have fewer places than asked for; fixedText() fills the gap with
    // zeros.
    if (decimals >= scale_) {
        return *this;
    }
    return Money(checked(divideRounded(units_, pow10(scale_ - decimals))), decimals);
}

Money Money::dividedBy(qint64 divisor, int decimals) const {
    if (divisor == 0) {
        throw std::invalid_argument("division by zero");
    }
    if (decimals < 0 || decimals > kMaxScale) {
        throw std::invalid_argument("decimals out of range");
    }
    Wide numerator = units_;
    Wide denominator = divisor;
    // Scaling only one side leaves a single division, so the result is rounded once. 1.2345 / 2 to
    // 2 places is 12345 / 200 = 61 remainder 145, rounded to 62, or 0.62. The numerator may pass
    // 10^36 on the way, since the division can bring it back; checked() judges the quotient.
    if (decimals >= scale_) {
        numerator = times(numerator, pow10(decimals - scale_), kWorkLimit);
    } else {
        // At most 2^63 · 10^18, inside 127 bits.
        denominator *= pow10(scale_ - decimals);
    }
    // divideRounded() needs a positive divisor, so the sign moves to the numerator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Money(checked(divideRounded(numerator, denominator)), decimals);
}

std::strong_ordering Money::operator<=>(const Money& other) const {
    if (scale_ <= other.scale_) {
        return compareShifted(units_, other.units_, other.scale_ - scale_);
    }
    // compareShifted() takes the amount with the smaller scale first, so the operands are swapped
    // and comparing 0 with the outcome reverses it.
    return 0 <=> compareShifted(other.units_, units_, scale_ - other.scale_);
}

QString Money::text() const {
    Wide units = units_;
    int scale = scale_;
    // Stops at one place so the point stays: 25.00 goes from 2500 at scale 2 to 250 at scale 1,
    // "25.0".
    while (scale > 1 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    if (scale == 0) {
        return Money(units, 0).fixedText(0) + QStringLiteral(".0");
    }
    return Money(units, scale).fixedText(scale);
}

QString Money::fixedText(int decimals) const {
    // Also rejects a negative `decimals` by throwing, before the size_t conversions below. The
    // sign is read from the rounded value, so -0.004 to 2 places is "0.00" without a minus.
    const Money value = rounded(decimals);
    const bool negative = value.units_ < 0;
    std::string digits;
    for (Wide rest = magnitude(value.units_); rest > 0; rest /= 10) {
        digits.insert(digits.begin(), char('0' + static_cast<std::int64_t>(rest % 10)));
    }
    // Rounding leaves at most `decimals` places; the places it does not reach are zeros.
    digits.append(size_t(decimals - value.scale_), '0');
    // Ensures at least one digit before the point: 0.05 has only "5", which two zeros turn into
    // "005", split as "0" and "05". Zero starts with no digits at all and is filled the same way.
    if (digits.size() <= size_t(decimals)) {
        digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
    }
    QString out = QString::fromStdString(digits.substr(0, digits.size() - decimals));
    if (decimals > 0) {
        out += u'.' + QString::fromStdString(digits.substr(digits.size() - decimals));
    }
    if (negative) {
        out.prepend(u'-');
    }
    return out;
}
