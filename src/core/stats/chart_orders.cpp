/*
 * Selects the orders inside a time window for the charts, either by parsing each order's text in a
 * plain list or through the index of packed orders.
 */
#include "stats/chart_orders.h"

#include "logging.h"

namespace {
std::optional<LocalMicros> orderTime(const OrderPtr& order) {
    std::optional<LocalMicros> at = parseLocalDateTimeText(order->datetime);
    if (!at) {
        qCWarning(lcStats).noquote() << "Leaving out order" << order->orderNo
                                     << "with unreadable date-time" << order->datetime;
    }
    return at;
}
}  // namespace

QList<OrderPtr> ordersInWindow(const QList<OrderPtr>& orders, LocalMicros start, LocalMicros end) {
    QList<OrderPtr> kept;
    for (const OrderPtr& order : orders) {
        const std::optional<LocalMicros> at = orderTime(order);
        // An order exactly at start or end is left out.
        if (at && *at > start && *at < end) {
            kept.append(order);
        }
    }
    return kept;
}

OrderSelection ordersInWindow(const PackedOrders& orders, LocalMicros start, LocalMicros end) {
    // The index searches by time, so list order has to be restored afterwards.
    return orders.between(start, end).inListOrder();
}
