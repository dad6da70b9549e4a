#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "models/order_model.h"
#include "models/product_model.h"
#include "money/money.h"

// Sales around one day, 1 May 2024, for the report tests.
namespace reports_fixture {

inline ProductPtr product(const QString& id, const QString& name, const QString& price) {
    auto product = std::make_shared<ProductModel>();
    product->productId = id;
    product->name = name;
    product->price = price;
    return product;
}

inline QList<ProductPtr> products() {
    return {product(QStringLiteral("p1"), QStringLiteral("Bread"), QStringLiteral("25.50")),
            product(QStringLiteral("p2"), QStringLiteral("Milk"), QStringLiteral("0.10"))};
}

struct Sale {
    QString orderNo;
    QString datetime;
    QList<OrderItem> lines;
    QString total;
    QString tax;
    QString cash;
    QString change;
};

inline OrderPtr order(const Sale& sale) {
    auto order = std::make_shared<OrderModel>();
    order->orderNo = sale.orderNo;
    order->datetime = sale.datetime;
    order->products = sale.lines;
    order->total = Money::parse(sale.total).value();
    order->subtotal = order->total;
    order->tax = Money::parse(sale.tax).value();
    order->cash = Money::parse(sale.cash).value();
    order->change = Money::parse(sale.change).value();
    order->user = QStringLiteral("mary@example.com");
    return order;
}

inline OrderItem line(const char* productId, const char* quantity) {
    return OrderItem{QString::fromUtf8(productId), QString::fromUtf8(quantity)};
}

// One sale a moment before 1 May, two at its very first and last moments (one of them with
// a product no longer loaded and a change a little short), one at the first moment of
// 2 May, one on 3 May, and one whose date does not read.
inline QList<OrderPtr> orders() {
    return {
        order({"ORD-A", "2024-04-30 23:59:59.999999", {line("p1", "1")}, "25.5", "0", "30", "4.5"}),
        order({"ORD-B",
               "2024-05-01 00:00:00.000",
               {line("p1", "2"), line("p2", "1")},
               "51.1",
               "0.1",
               "60",
               "8.9"}),
        order({"ORD-C",
               "2024-05-01 23:59:59.999999",
               {line("p2", "2"), line("p9", "1")},
               "10.2",
               "0.2",
               "10",
               "-0.2"}),
        order({"ORD-D", "2024-05-02 00:00:00.000", {line("p2", "3")}, "0.3", "0", "1", "0.7"}),
        order({"ORD-E", "2024-05-03 12:00:00.000", {line("p1", "1")}, "25.5", "0", "25.5", "0"}),
        order({"ORD-X", "yesterday", {line("p1", "4")}, "102", "0", "102", "0"}),
    };
}

}  // namespace reports_fixture
