#include "sale/number_text.h"

#include <cmath>

namespace sale {

std::optional<qint64> readWholeNumber(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> readReal(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

qint64 stockLimit(const QString& stockText) {
    return readWholeNumber(stockText).value_or(0);
}

}  // namespace sale
