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

void OrderNumbers::learnLastNumber() {
    learned_ = true;
    const QString code = tillCode();
    if (code.isEmpty()) {
        return;
    }
    for (const OrderPtr& order : orders_.orders.value()) {
        // Numbers of one form compare as text in the order of their times.
        if (order && till_code::ofOrder(*order) == code && isOrderNumber(order->orderNo) &&
            order->orderNo > last_) {
            last_ = order->orderNo;
        }
    }
}

QString OrderNumbers::next(const QDateTime& localNow) {
    if (!learned_) {
        learnLastNumber();
    }
    QString number = orderNumberAt(localNow);
    if (!last_.isEmpty() && number <= last_) {
        const QDateTime lastTime = QDateTime::fromString(last_.mid(4), kPattern);
        number = orderNumberAt(lastTime.isValid() ? lastTime.addSecs(1) : localNow.addSecs(1));
    }
    last_ = number;
    return number;
}

QString OrderNumbers::newOrderId() const {
    const QString prefix = till_code::orderIdPrefix(tillCode());
    return prefix + generateDocumentId().left(20 - prefix.size());
}
