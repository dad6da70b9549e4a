/*
 * Hands out order numbers that move forward even when sales share a second or the clock steps
 * back, and makes order ids that carry the till's prefix. The first call of next() looks through
 * the order history for this till's highest number; after that last_ and lastTime_ carry the
 * sequence in memory.
 */
#include "checkout/order_numbers.h"

#include "checkout/document_id.h"
#include "checkout/order_document.h"
#include "controllers/orders_controller.h"
#include "models/till_code.h"
#include "preferences/local_preferences.h"

namespace {
const QString kPattern = QStringLiteral("yyyyMMddHHmmss");
constexpr qsizetype kDigits = 14;

bool isOrderNumber(const QString& number) {
    if (number.size() != 4 + kDigits || !number.startsWith(QLatin1String("ORD-"))) {
        return false;
    }
    for (qsizetype i = 4; i < number.size(); ++i) {
        if (!number.at(i).isDigit()) {
            return false;
        }
    }
    return true;
}
}  // namespace

OrderNumbers::OrderNumbers(const LocalPreferences& preferences, const OrdersController& orders)
    : preferences_(preferences), orders_(orders) {}

QString OrderNumbers::tillCode() const {
    return till_code::ofDevice(
        preferences_.readText(LocalPreferences::kDeviceId).value_or(QString()));
}

// learned_ is set first, so the history is scanned once, even when there is no till code to match.
void OrderNumbers::learnLastNumber() {
    learned_ = true;
    const QString code = tillCode();
    if (code.isEmpty()) {
        return;
    }
    // Read from the packed records: the id and the number alone, no order is unpacked.
    const PackedOrders& orders = orders_.orders.value();
    OrderModel head;
    for (qsizetype position = 0; position < orders.size(); ++position) {
        const std::optional<record_codec::OrderFacts> facts = orders.facts(position);
        if (!facts) {
            continue;
        }
        // Only the id is filled in, so the till is recognised from that alone.
        head.id = QString::fromUtf8(facts->id);
        if (till_code::ofOrder(head) != code) {
            continue;
        }
        // Numbers of one form compare as text in the order of their times.
        const QString number = QString::fromUtf8(facts->number);
        if (isOrderNumber(number) && number > last_) {
            last_ = number;
        }
    }
}

QString OrderNumbers::next(const QDateTime& localNow) {
    if (!learned_) {
        learnLastNumber();
    }
    QString number = orderNumberAt(localNow);
    QDateTime numberTime = localNow;
    // If the last number ended in 090703 and the clock still shows 09:07:03 or earlier, the next
    // ends in 090704. Adding to a time, not to the digits, carries 095959 over to 100000.
    if (!last_.isEmpty() && number <= last_) {
        if (!lastTime_.isValid()) {
            lastTime_ = QDateTime::fromString(last_.mid(4), kPattern);
        }
        numberTime = (lastTime_.isValid() ? lastTime_ : localNow).addSecs(1);
        number = orderNumberAt(numberTime);
    }
    last_ = number;
    lastTime_ = numberTime;
    return number;
}

QString OrderNumbers::newOrderId() const {
    const QString prefix = till_code::orderIdPrefix(tillCode());
    // The random part is shortened by the prefix's length to keep 20 characters: a prefix of 4
    // leaves 16.
    return prefix + generateDocumentId().left(20 - prefix.size());
}
