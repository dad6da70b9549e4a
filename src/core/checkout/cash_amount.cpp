/*
 * Reads the typed cash and decides whether a payment may be confirmed.
 */
#include "checkout/cash_amount.h"

std::optional<Money> readCashAmount(QStringView text) {
    return Money::parse(text);
}

// Strictly greater: a change of -0.99 passes, -1 does not.
bool cashConfirmable(QStringView cashText, const Money& change) {
    return readCashAmount(cashText).has_value() && change > Money::whole(-1);
}
