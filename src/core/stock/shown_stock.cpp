#include "stock/shown_stock.h"

#include "sale/number_text.h"

namespace stock {

QString shownStock(const QString& stored, qint64 unsentUnits) {
    const std::optional<qint64> stock = sale::readWholeNumber(stored);
    if (!stock || (unsentUnits == 0 && isNumberText(stored))) {
        return stored;
    }
    return QString::number(*stock - unsentUnits);
}

bool isNumberText(const QString& text) {
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() == start || text.size() - start > 19 ||
        (text.at(start) == QLatin1Char('0') && (text.size() > start + 1 || start == 1))) {
        return false;
    }
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

QSet<QString> productsWithChangedUnits(const QHash<QString, qint64>& before,
                                       const QHash<QString, qint64>& after) {
    QSet<QString> changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (after.value(it.key()) != it.value()) {
            changed.insert(it.key());
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) && it.value() != 0) {
            changed.insert(it.key());
        }
    }
    return changed;
}

}  // namespace stock
