#include "overview/units_sold.h"

#include "text/date_time_text.h"

qint64 unitsSoldOn(const QList<OrderPtr>& orders, QDate day) {
    qint64 units = 0;
    for (const OrderPtr& order : orders) {
        // The day the order's local date-time names: no time-zone lookup per order.
        if (localDateOfText(order->datetime) != day) {
            continue;
        }
        for (const OrderItem& item : order->products) {
            bool whole = false;
            const qint64 quantity = item.quantity ? item.quantity->trimmed().toLongLong(&whole) : 0;
            if (whole && quantity > 0) {
                units += quantity;
            }
        }
    }
    return units;
}

qint64 unitsSoldOn(const PackedOrders& orders, QDate day) {
    return orders.figures().day(day).units;
}
