/*
 * Turns texts into numbers without failing on bad input; both stock functions read through
 * readWholeNumber(), so they agree on what a number is and differ only in how they treat
 * unreadable text.
 */
#include "sale/number_text.h"

namespace sale {

std::optional<qint64> readWholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

std::optional<Money> readAmount(const QString& text) {
    return Money::parse(text);
}

qint64 stockLimit(const QString& stockText) {
    return readWholeNumber(stockText).value_or(0);
}

bool isOutOfStock(const QString& stockText) {
    const std::optional<qint64> stock = readWholeNumber(stockText);
    return stock && *stock <= 0;
}

}  // namespace sale
