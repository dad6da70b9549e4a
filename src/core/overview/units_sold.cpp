/*
 * Counts one day's net units, either by walking the orders' items or from the day's figure the
 * packed orders keep; both paths subtract the same returns figure.
 */
#include "overview/units_sold.h"

#include "returns/return_figures.h"
#include "text/date_time_text.h"

qint64 unitsSoldOn(const QList<OrderPtr>& orders, QDate day, const QList<ReturnPtr>& returns) {
    qint64 units = 0;
    for (const OrderPtr& order : orders) {
        // The day the order's local date-time names: no time-zone lookup per order.
        if (localDateOfText(order->datetime) != day) {
            continue;
        }
        for (const OrderItem& item : order->products) {
            bool whole = false;
            // " 3 " counts 3; "2.5", like an absent quantity, leaves `whole` false and counts
            // nothing.
            const qint64 quantity = item.quantity ? item.quantity->trimmed().toLongLong(&whole) : 0;
            if (whole && quantity > 0) {
                units += quantity;
            }
        }
    }
    // With 5 units sold and 7 taken back, the result is -2.
    return units - returnsOn(returns, day).units;
}

qint64 unitsSoldOn(const PackedOrders& orders, QDate day, const QList<ReturnPtr>& returns) {
    return orders.figures().day(day).units - returnsOn(returns, day).units;
}
