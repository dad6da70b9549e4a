/*
 * Makes the code that starts an order id and reads it back. orderIdPrefix() writes what ofOrder()
 * recognises, so both depend on the same kMark and on codes of kLength upper-case digits.
 */
#include "models/till_code.h"

namespace till_code {
namespace {
constexpr qsizetype kLength = 4;
// Not a hexadecimal digit, so a random id of another client rarely reads as one of ours.
constexpr char kMark = 'T';

bool isUpperHex(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
}  // namespace

// Other characters are passed over: "3f-2a-9c" gives "3F2A". Fewer than four digits give an empty
// code, not a short one.
QString ofDevice(const QString& deviceId) {
    QString code;
    for (const QChar c : deviceId) {
        const QChar upper = c.toUpper();
        if (isUpperHex(upper)) {
            code.append(upper);
            if (code.size() == kLength) {
                return code;
            }
        }
    }
    return {};
}

QString ofOrder(const OrderModel& order) {
    const QString& id = order.id;
    // The size test must come first, as at(kLength) needs a fifth character.
    if (id.size() <= kLength || id.at(kLength) != QLatin1Char(kMark)) {
        return {};
    }
    for (qsizetype i = 0; i < kLength; ++i) {
        if (!isUpperHex(id.at(i))) {
            return {};
        }
    }
    return id.left(kLength);
}

QString orderIdPrefix(const QString& code) {
    return code.isEmpty() ? QString() : code + QLatin1Char(kMark);
}

}  // namespace till_code
