#include "overview/home_figures.h"

#include "money/money_format.h"

#include <QSet>

qsizetype customerOrderCount(const QList<OrderPtr>& orders) {
    qsizetype count = 0;
    for (const OrderPtr& order : orders) {
        if (!order->customer.isEmpty()) {
            ++count;
        }
    }
    return count;
}

Money averageSale(const QList<OrderPtr>& orders, const QList<ReturnPtr>& returns) {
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
        if (listed.contains(refund->orderId)) {
            sum -= refund->total;
        }
    }
    return sum.dividedBy(orders.size(), 2);
}

QString averageSaleText(const Money& average) {
    return money_format::display(average);
}

HomeFigures homeFigures(const QList<ProductPtr>& products, const QList<OrderPtr>& orders,
                        const QList<ReturnPtr>& returns) {
    HomeFigures figures;
    figures.stockedProducts = products.size();
    figures.totalSales = orders.size();
    figures.averageSale = averageSale(orders, returns);
    figures.customers = customerOrderCount(orders);
    // Categories are compared as exact text: "Drinks" and "drinks" are two.
    QSet<QString> categories;
    for (const ProductPtr& product : products) {
        categories.insert(product->category);
        if (product->isOnline) {
            ++figures.listedOnline;
        }
    }
    figures.productCategories = categories.size();
    return figures;
}

QString storeLocationText(const StoreModel& store) {
    return QStringList{store.area, store.district, store.province}.join(QStringLiteral(", "));
}

QStringList storeContactLines(const StoreModel& store) {
    return {store.email + QLatin1Char(','), store.phone + QLatin1Char(',')};
}
