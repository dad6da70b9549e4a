#pragma once

#include "money/money.h"

namespace reports {

// A record's amount as exact money, whichever type the record keeps it in.
inline Money exactAmount(const Money& amount) {
    return amount;
}
inline Money exactAmount(double amount) {
    return Money::fromDouble(amount).value_or(Money{});
}

}  // namespace reports
