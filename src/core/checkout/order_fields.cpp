#include "checkout/order_fields.h"

#include "checkout/cash_amount.h"

namespace {
FirestoreValue text(const QString& value) {
    return FirestoreValue::string(value);
}

void adoptText(const FirestoreFields& stored, const QString& key, QString& target) {
    const auto it = stored.find(key);
    if (it != stored.end() && it->isString()) {
        target = it->toString();
    }
}

void adoptLineText(const FirestoreFields& map, const QString& key, QString& target) {
    const auto it = map.find(key);
    if (it != map.end() && it->isString()) {
        target = it->toString();
    }
}

void adoptLineAmount(const FirestoreFields& map, const QString& key, Money& target) {
    const auto it = map.find(key);
    if (it != map.end() && it->isString()) {
        if (const auto amount = Money::parse(it->toString())) {
            target = *amount;
        }
    }
}

void adoptAmount(const QString& text, Money& target) {
    if (const auto amount = readCashAmount(text)) {
        target = *amount;
    }
}
}  // namespace

FirestoreFields lineFields(const SoldLine& sold) {
    return {
        {QStringLiteral("productId"), text(sold.productId)},
        {QStringLiteral("qty"), text(QString::number(sold.quantity))},
        {QStringLiteral("name"), text(sold.name)},
        {QStringLiteral("price"), text(sold.price.text())},
        {QStringLiteral("tax"), text(sold.tax.text())},
    };
}

FirestoreFields orderFields(const OrderDocument& document) {
    FirestoreArray products;
    for (const SoldLine& sold : document.lines) {
        products.append(FirestoreValue::map(lineFields(sold)));
    }
    return {
        {QStringLiteral("orderNo"), text(document.orderNo)},
        {QStringLiteral("products"), FirestoreValue::array(products)},
        {QStringLiteral("datetime"), text(document.datetime)},
        {QStringLiteral("quantity"), text(document.quantity)},
        {QStringLiteral("total"), text(document.total)},
        {QStringLiteral("cash"), text(document.cash)},
        {QStringLiteral("change"), text(document.change)},
        {QStringLiteral("tax"), text(document.tax)},
        {QStringLiteral("subtotal"), text(document.subtotal)},
        {QStringLiteral("customer"), text(document.customer)},
        {QStringLiteral("user"), text(document.user)},
        {QStringLiteral("storeId"), text(document.storeId)},
    };
}

void adoptStoredOrder(const FirestoreFields& stored, OrderDocument& document) {
    adoptText(stored, QStringLiteral("orderNo"), document.orderNo);
    adoptText(stored, QStringLiteral("datetime"), document.datetime);
    adoptText(stored, QStringLiteral("quantity"), document.quantity);
    adoptText(stored, QStringLiteral("total"), document.total);
    adoptText(stored, QStringLiteral("cash"), document.cash);
    adoptText(stored, QStringLiteral("change"), document.change);
    adoptText(stored, QStringLiteral("tax"), document.tax);
    adoptText(stored, QStringLiteral("subtotal"), document.subtotal);
    document.payment.cashText = document.cash;
    document.payment.changeText = document.change;
    adoptAmount(document.total, document.payment.total);
    adoptAmount(document.tax, document.payment.tax);
    adoptAmount(document.subtotal, document.payment.subtotal);

    const auto products = stored.find(QStringLiteral("products"));
    if (products == stored.end() || !products->isArray()) {
        return;
    }
    QList<SoldLine> lines;
    for (const FirestoreValue& item : products->toArray()) {
        const FirestoreFields& map = item.toMap();
        SoldLine sold;
        sold.productId = map.value(QStringLiteral("productId")).toString();
        bool whole = false;
        sold.quantity = map.value(QStringLiteral("qty")).toString().toLongLong(&whole);
        if (!item.isMap() || !whole) {
            continue;
        }
        for (const SoldLine& ours : document.lines) {
            if (ours.productId == sold.productId) {
                sold.line = ours.line;
                sold.name = ours.name;
                sold.price = ours.price;
                sold.tax = ours.tax;
                break;
            }
        }
        adoptLineText(map, QStringLiteral("name"), sold.name);
        adoptLineAmount(map, QStringLiteral("price"), sold.price);
        adoptLineAmount(map, QStringLiteral("tax"), sold.tax);
        lines.append(sold);
    }
    document.lines = lines;
}
