#include "controllers/orders_controller.h"

#include <algorithm>

#include "logging.h"
#include "text/date_time_text.h"

QList<OrderPtr> OrdersController::filterOrdersByDateRange(const QDateTime& start,
                                                          const QDateTime& end) const {
    const LocalMicros from = toMicros(start);
    const LocalMicros to = toMicros(end);
    std::vector<std::pair<LocalMicros, OrderPtr>> kept;
    for (const OrderPtr& order : orders.value()) {
        const std::optional<LocalMicros> at = parseLocalDateTimeText(order->datetime);
        if (!at) {
            qCWarning(lcOrders).noquote() << "Skipping order" << order->orderNo
                                          << "with unreadable date-time" << order->datetime;
            continue;
        }
        if (*at > from && *at < to) {
            kept.emplace_back(*at, order);
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<OrderPtr> result;
    result.reserve(static_cast<qsizetype>(kept.size()));
    for (auto& entry : kept) {
        result.append(std::move(entry.second));
    }
    return result;
}
