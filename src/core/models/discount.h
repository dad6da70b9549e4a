#pragma once

#include "money/money.h"

// A discount the cashier gives on one cart line or on the whole cart: a percent of what it
// applies to, or an amount in kwacha (never more than what it applies to).
struct Discount {
    enum class Kind { None, Percent, Amount };
    Kind kind = Kind::None;
    Money value;  // percent (0..100) or kwacha

    bool isNone() const { return kind == Kind::None || value.isZero(); }
    bool operator==(const Discount&) const = default;
};
