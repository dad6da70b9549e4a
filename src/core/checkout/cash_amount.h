#pragma once

#include <QList>
#include <QStringView>
#include <optional>

#include "money/money.h"

// The cash text read as an exact amount: an optional sign, digits with an optional decimal
// point (".5" and "5." included), an optional exponent, blanks around it allowed. Anything
// else (letters, two points, "NaN", "Infinity", an empty text) does not read as a number.
std::optional<Money> readCashAmount(QStringView text);

// The confirmation rule of the payment dialog: the cash text reads as a number and the
// change is greater than -1, so cash less than one kwacha short is still accepted.
bool cashConfirmable(QStringView cashText, const Money& change);

// The payment dialog's quick-cash amounts for a total: the exact total first, then the next
// round amounts of K50, K100 and K200 notes strictly above it (each once, ascending).
QList<Money> quickCashAmounts(const Money& total);
