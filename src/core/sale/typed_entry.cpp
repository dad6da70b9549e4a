/*
 * Splits an entry such as "3*milk" into 3 units and "milk"; without a valid count, or with
 * "0*milk", the whole text comes back with no units.
 */
#include "sale/typed_entry.h"

namespace sale {

TypedEntry parseTypedEntry(const QString& text) {
    qsizetype digits = 0;
    // Counts up to a fifth digit, so "12345*" fails the limit of four below.
    while (digits < text.size() && digits <= 4 && text.at(digits).isDigit() &&
           text.at(digits).unicode() < 128) {
        ++digits;
    }
    const bool marked = digits > 0 && digits <= 4 && digits < text.size() &&
                        (text.at(digits) == QLatin1Char('*') || text.at(digits) == QChar(0x00D7));
    const qint64 units = marked ? text.left(digits).toLongLong() : 0;
    if (units < 1) {
        return {std::nullopt, text};
    }
    return {units, text.mid(digits + 1)};
}

}  // namespace sale
