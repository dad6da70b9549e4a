#pragma once

#include <compare>
#include <cstdint>

// The 128-bit signed integer Money computes with. GCC and clang have one built in; MSVC has
// none, so there the same arithmetic runs on two 64-bit words. Defining
// TALLIMO_PORTABLE_INT128 selects the two-word form everywhere, which is how its tests run on
// compilers that have the built-in one.
namespace money_detail {

// A two's complement 128-bit integer in two words: the operations Money needs, with the
// results of the built-in type (division truncates towards zero, the remainder takes the
// dividend's sign). Overflow wraps; Money checks its ranges before it could happen.
class PortableInt128 {
  public:
    constexpr PortableInt128() = default;
    // Implicit, as a built-in integer widens implicitly.
    constexpr PortableInt128(std::int64_t value)
        : hi_(value < 0 ? ~std::uint64_t(0) : 0), lo_(static_cast<std::uint64_t>(value)) {}

    static constexpr PortableInt128 fromWords(std::uint64_t hi, std::uint64_t lo) {
        PortableInt128 value;
        value.hi_ = hi;
        value.lo_ = lo;
        return value;
    }
    constexpr std::uint64_t highWord() const { return hi_; }
    constexpr std::uint64_t lowWord() const { return lo_; }

    // The low 64 bits as a signed value, as a cast of the built-in type gives.
    explicit constexpr operator std::int64_t() const { return static_cast<std::int64_t>(lo_); }

    constexpr bool isNegative() const { return (hi_ >> 63) != 0; }

    friend constexpr PortableInt128 operator+(PortableInt128 a, PortableInt128 b) {
        const std::uint64_t lo = a.lo_ + b.lo_;
        return fromWords(a.hi_ + b.hi_ + (lo < a.lo_ ? 1 : 0), lo);
    }
    friend constexpr PortableInt128 operator-(PortableInt128 a) {
        return PortableInt128::fromWords(~a.hi_, ~a.lo_) + PortableInt128(1);
    }
    friend constexpr PortableInt128 operator-(PortableInt128 a, PortableInt128 b) {
        return a + (-b);
    }
    friend constexpr PortableInt128 operator*(PortableInt128 a, PortableInt128 b) {
        // The low 128 bits of the product are the same for signed and unsigned operands.
        PortableInt128 product = multiplyWords(a.lo_, b.lo_);
        product.hi_ += a.hi_ * b.lo_ + a.lo_ * b.hi_;
        return product;
    }
    friend constexpr PortableInt128 operator/(PortableInt128 a, PortableInt128 b) {
        PortableInt128 remainder;
        const PortableInt128 quotient = divideMagnitudes(a.magnitude(), b.magnitude(), remainder);
        return a.isNegative() != b.isNegative() ? -quotient : quotient;
    }
    friend constexpr PortableInt128 operator%(PortableInt128 a, PortableInt128 b) {
        PortableInt128 remainder;
        divideMagnitudes(a.magnitude(), b.magnitude(), remainder);
        return a.isNegative() ? -remainder : remainder;
    }
    constexpr PortableInt128& operator*=(PortableInt128 other) { return *this = *this * other; }
    constexpr PortableInt128& operator/=(PortableInt128 other) { return *this = *this / other; }

    friend constexpr bool operator==(PortableInt128 a, PortableInt128 b) {
        return a.hi_ == b.hi_ && a.lo_ == b.lo_;
    }
    friend constexpr std::strong_ordering operator<=>(PortableInt128 a, PortableInt128 b) {
        if (a.hi_ != b.hi_) {
            return static_cast<std::int64_t>(a.hi_) <=> static_cast<std::int64_t>(b.hi_);
        }
        return a.lo_ <=> b.lo_;
    }

  private:
    // The absolute value as an unsigned 128-bit number (the most negative value stays itself,
    // which read unsigned is its magnitude).
    constexpr PortableInt128 magnitude() const { return isNegative() ? -*this : *this; }

    static constexpr PortableInt128 multiplyWords(std::uint64_t a, std::uint64_t b) {
        const std::uint64_t aLo = a & 0xffffffffU;
        const std::uint64_t aHi = a >> 32;
        const std::uint64_t bLo = b & 0xffffffffU;
        const std::uint64_t bHi = b >> 32;
        const std::uint64_t lowLow = aLo * bLo;
        const std::uint64_t highLow = aHi * bLo;
        const std::uint64_t lowHigh = aLo * bHi;
        const std::uint64_t highHigh = aHi * bHi;
        const std::uint64_t middle = (lowLow >> 32) + (highLow & 0xffffffffU) + lowHigh;
        return fromWords(highHigh + (highLow >> 32) + (middle >> 32),
                         (middle << 32) | (lowLow & 0xffffffffU));
    }

    static constexpr bool unsignedLess(PortableInt128 a, PortableInt128 b) {
        return a.hi_ != b.hi_ ? a.hi_ < b.hi_ : a.lo_ < b.lo_;
    }

    // Unsigned division of magnitudes (divisor not 0): the quotient, the remainder into
    // `remainder`.
    static constexpr PortableInt128 divideMagnitudes(PortableInt128 n, PortableInt128 d,
                                                     PortableInt128& remainder) {
        if (n.hi_ == 0 && d.hi_ == 0) {
            remainder = fromWords(0, n.lo_ % d.lo_);
            return fromWords(0, n.lo_ / d.lo_);
        }
        if (d.hi_ == 0 && d.lo_ <= 0xffffffffU) {
            // Long division by 32-bit digits: each step divides a number below 2^64.
            std::uint64_t rest = 0;
            std::uint64_t digits[4] = {n.hi_ >> 32, n.hi_ & 0xffffffffU, n.lo_ >> 32,
                                       n.lo_ & 0xffffffffU};
            for (std::uint64_t& digit : digits) {
                const std::uint64_t current = (rest << 32) | digit;
                digit = current / d.lo_;
                rest = current % d.lo_;
            }
            remainder = fromWords(0, rest);
            return fromWords((digits[0] << 32) | digits[1], (digits[2] << 32) | digits[3]);
        }
        // Shift and subtract, one bit at a time.
        PortableInt128 quotient;
        remainder = PortableInt128();
        for (int bit = 127; bit >= 0; --bit) {
            remainder = fromWords((remainder.hi_ << 1) | (remainder.lo_ >> 63), remainder.lo_ << 1);
            const std::uint64_t nextBit =
                bit >= 64 ? (n.hi_ >> (bit - 64)) & 1 : (n.lo_ >> bit) & 1;
            remainder.lo_ |= nextBit;
            if (!unsignedLess(remainder, d)) {
                remainder = remainder - d;
                if (bit >= 64) {
                    quotient.hi_ |= std::uint64_t(1) << (bit - 64);
                } else {
                    quotient.lo_ |= std::uint64_t(1) << bit;
                }
            }
        }
        return quotient;
    }

    std::uint64_t hi_ = 0;
    std::uint64_t lo_ = 0;
};

#if defined(__SIZEOF_INT128__) && !defined(TALLIMO_PORTABLE_INT128)
using Int128 = __int128;
#else
using Int128 = PortableInt128;
#endif

}  // namespace money_detail
