#pragma once

#include <QString>

#include "money/money.h"

// The amount text: the shortest decimal of the exact amount, always with a decimal point and
// never rounded (25.0, 10.5, 0.3).
inline QString amountText(const Money& value) {
    return value.text();
}
