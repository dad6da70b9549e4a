/*
 * Computes shop figures from products, orders and returns. Both homeFigures() overloads share
 * countProducts(); one walks the loaded orders, the other takes sums kept by PackedOrders. Each
 * subtracts a return only when its order is among the given ones, so a change to that rule belongs
 * in both. List entries are dereferenced unchecked and must not be null.
 */
#include "overview/home_figures.h"

#include "money/money_format.h"

#include <QSet>

qsizetype customerOrderCount(const QList<OrderPtr>& orders) {
    qsizetype count = 0;
    for (const OrderPtr& order : orders) {
        // Counts orders, not people: a customer named on three orders counts three times.
        if (!order->customer.isEmpty()) {
            ++count;
        }
    }
    return count;
}

Money averageSale(const QList<OrderPtr>& orders, const QList<ReturnPtr>& returns) {
    // dividedBy() needs a divisor other than 0.
    if (orders.isEmpty()) {
        return {};
    }
    Money sum;
    QSet<QString> listed;
    for (const OrderPtr& order : orders) {
        sum += order->total;
        listed.insert(order->id);
    }
    for (const ReturnPtr& refund : returns) {
        // A return whose sale is not in the sum must not lower it. Orders of 100 and 50 with 30
        // returned on the first give (150 - 30) / 2 = 60.00; a refunded order still counts in the
        // divisor.
        if (listed.contains(refund->orderId)) {
            sum -= refund->total;
        }
    }
    return sum.dividedBy(orders.size(), 2);
}

// `paidBack` must already be limited to returns of the orders counted in `figures`, since nothing
// here can check it.
Money averageSale(const OrderFigures& figures, const Money& paidBack) {
    return figures.orders == 0 ? Money() : (figures.totals - paidBack).dividedBy(figures.orders, 2);
}

QString averageSaleText(const Money& average) {
    return money_format::display(average);
}

namespace {
// listedOnline is counted up from its present value, so `figures` has to come in fresh. An empty
// category counts as a category of its own.
void countProducts(const QList<ProductPtr>& products, HomeFigures& figures) {
    figures.stockedProducts = products.size();
    // Categories are compared as exact text: "Drinks" and "drinks" are two.
    QSet<QString> categories;
    for (const ProductPtr& product : products) {
        categories.insert(product->category);
        if (product->isOnline) {
            ++figures.listedOnline;
        }
    }
    figures.productCategories = categories.size();
}
}  // namespace

HomeFigures homeFigures(const QList<ProductPtr>& products, const QList<OrderPtr>& orders,
                        const QList<ReturnPtr>& returns) {
    HomeFigures figures;
    countProducts(products, figures);
    figures.totalSales = orders.size();
    figures.averageSale = averageSale(orders, returns);
    figures.customers = customerOrderCount(orders);
    return figures;
}

HomeFigures homeFigures(const QList<ProductPtr>& products, const PackedOrders& orders,
                        const QList<ReturnPtr>& returns) {
    HomeFigures figures;
    countProducts(products, figures);
    const OrderFigures& kept = orders.figures();
    figures.totalSales = kept.orders;
    // What returns of the listed orders paid back: the few returns are looked up, no order
    // is unpacked.
    Money paidBack;
    for (const ReturnPtr& refund : returns) {
        if (orders.positionOf(refund->orderId)) {
            paidBack += refund->total;
        }
    }
    figures.averageSale = averageSale(kept, paidBack);
    figures.customers = kept.customers;
    return figures;
}

QString storeLocationText(const StoreModel& store) {
    return QStringList{store.area, store.district, store.province}.join(QStringLiteral(", "));
}

// The email comes first, then the phone; each keeps its trailing comma even when the field is
// empty.
QStringList storeContactLines(const StoreModel& store) {
    return {store.email + QLatin1Char(','), store.phone + QLatin1Char(',')};
}
