#pragma once

#include <QByteArray>
#include <QString>

#include "models/order_model.h"
#include "models/product_model.h"
#include "models/store_model.h"
#include "models/user_model.h"
#include "money_testing.h"

// A small shop with two products and a one-line sale, shared by the printing tests.
namespace fixture {

inline StoreModel store() {
    StoreModel store;
    store.name = QStringLiteral("Corner Shop");
    store.address = QStringLiteral("Main Rd");
    store.phone = QStringLiteral("0977");
    store.printerMac = QStringLiteral("AA:BB:CC:DD:EE:FF");
    return store;
}

inline UserModel cashier() {
    UserModel user;
    user.displayName = QStringLiteral("Mary");
    return user;
}

inline ProductPtr product(const QString& id, const QString& name, const QString& price) {
    auto product = std::make_shared<ProductModel>();
    product->productId = id;
    product->name = name;
    product->price = price;
    return product;
}

// The sale below uses only the first product; the second stays unsold.
inline QList<ProductPtr> products() {
    return {product(QStringLiteral("p1"), QStringLiteral("Bread"), QStringLiteral("25.50")),
            product(QStringLiteral("p2"), QStringLiteral("Milk"), QStringLiteral("1.0"))};
}

// A sale of this till ("3F2A"), which kept its line as sold.
inline OrderModel sale() {
    OrderModel order;
    order.id = QStringLiteral("3F2ATabcdefghijklmno");
    order.orderNo = QStringLiteral("ORD-1");
    order.total = kwacha(51);
    order.cash = kwacha(60);
    order.change = kwacha(9);
    order.tax = Money();
    order.datetime = QStringLiteral("2024-05-01 13:45:12.123456");
    order.products = {OrderItem{QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("Bread"),
                                kwacha("25.50"), Money()}};
    return order;
}

// Bytes written as hex pairs ("1B 40") followed by plain text.
inline QByteArray hex(const char* pairs, const QByteArray& text = {}) {
    return QByteArray::fromHex(QByteArray(pairs).replace(' ', "")) + text;
}

}  // namespace fixture
