/*
 * Takes unsent units off a stored stock count and gives the text to show.
 */
#include "stock/shown_stock.h"

#include "sale/number_text.h"

namespace stock {

QString shownStock(const QString& stored, qint64 unsentUnits) {
    const std::optional<qint64> stock = sale::readWholeNumber(stored);
    if (!stock || (unsentUnits == 0 && isNumberText(stored))) {
        return stored;
    }
    // The result is not held at zero: "2" with 3 unsent units shows "-1".
    return QString::number(*stock - unsentUnits);
}

bool isNumberText(const QString& text) {
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // The size test comes first, so at(start) is not reached for an empty text or a lone minus.
    // "0" passes; "007" and "-0" do not.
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

}  // namespace stock
