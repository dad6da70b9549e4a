#pragma once

#include <QString>
#include <optional>

#include "money/money.h"

namespace sale {

// A stock text read as a whole number ("5", "-3", "00"). Anything else gives nothing; the
// callers then treat the product as having no stock to sell.
std::optional<qint64> readWholeNumber(const QString& text);

// A price or tax text read as an exact amount ("25", "25.50", "1e3"). Texts that are not a
// decimal number ("null", "abc", "NaN", "inf") give nothing.
std::optional<Money> readAmount(const QString& text);

// The stock limit used by the plus buttons and the scan: an unreadable stock counts as 0.
qint64 stockLimit(const QString& stockText);

// Nothing left to sell: the stock reads as a whole number at or below 0 ("0", "-1", "00").
// An unreadable stock is not "out of stock" (its tile stays open; the plus and the scan
// treat it as 0).
bool isOutOfStock(const QString& stockText);

}  // namespace sale
