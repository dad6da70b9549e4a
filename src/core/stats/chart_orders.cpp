#include "stats/chart_orders.h"

#include <QHash>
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
        if (at && *at > start && *at < end) {
            kept.append(order);
        }
    }
    return kept;
}

QList<DayGroup> groupByDay(const QList<OrderPtr>& orders) {
    QList<DayGroup> groups;
    QHash<QDate, qsizetype> groupOfDay;
    for (const OrderPtr& order : orders) {
        const std::optional<LocalMicros> at = orderTime(order);
        if (!at) {
            continue;
        }
        const QDate day = toDateTime(*at).date();
        auto found = groupOfDay.constFind(day);
        if (found == groupOfDay.constEnd()) {
            found = groupOfDay.insert(day, groups.size());
            groups.append(DayGroup{day, {}});
        }
        groups[*found].orders.append(order);
    }
    return groups;
}

QList<OrderPtr> firstOrderOfEachDay(const QList<DayGroup>& groups) {
    QList<OrderPtr> firsts;
    firsts.reserve(groups.size());
    for (const DayGroup& group : groups) {
        firsts.append(group.orders.constFirst());
    }
    return firsts;
}
