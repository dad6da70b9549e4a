/*
 * Turns stored order items into lines ready to show, with the product loaded today as fallback.
 * shownLines() finds each item's product in the hash from productsById() and hands it to
 * shownLine(), which settles name and price separately, so a line can pair today's name with the
 * sold price.
 */
#include "models/order_lines.h"

std::optional<Money> ShownLine::amount() const {
    if (!units || !unitPrice) {
        return std::nullopt;
    }
    return *unitPrice * *units;
}

ProductsById productsById(const QList<ProductPtr>& products) {
    ProductsById byId;
    byId.reserve(products.size());
    for (const ProductPtr& product : products) {
        // insert() alone would replace an earlier product of the same id.
        if (product && !byId.contains(product->productId)) {
            byId.insert(product->productId, product);
        }
    }
    return byId;
}

ShownLine shownLine(const OrderItem& item, const ProductPtr& today) {
    ShownLine line;
    line.productId = item.productId.value_or(QString());
    bool whole = false;
    // Text such as "2.5" or "" clears `whole`, so units stay absent instead of 0 and amount()
    // gives nothing.
    const qint64 units = item.quantity.value_or(QString()).trimmed().toLongLong(&whole);
    if (whole) {
        line.units = units;
    }
    if (item.name) {
        line.name = *item.name;
    } else if (today) {
        line.name = today->name;
    } else {
        line.name = line.productId;
        line.productMissing = true;
    }
    // The stored price decides for tax and discount too: without it both stay zero, even if the
    // item holds them.
    if (item.price) {
        line.unitPrice = item.price;
        line.unitTax = item.tax.value_or(Money());
        line.discount = item.discount.value_or(Money());
    } else {
        line.atTodaysPrice = true;
        if (today) {
            line.unitPrice = Money::parse(today->price);
        }
    }
    return line;
}

QList<ShownLine> shownLines(const OrderModel& order, const ProductsById& products) {
    QList<ShownLine> lines;
    lines.reserve(order.products.size());
    for (const OrderItem& item : order.products) {
        lines.append(shownLine(item, products.value(item.productId.value_or(QString()))));
    }
    return lines;
}
