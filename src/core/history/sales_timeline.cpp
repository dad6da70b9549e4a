#include "history/sales_timeline.h"

#include <algorithm>
#include "logging.h"

void SalesTimeline::rebuild(const QList<OrderPtr>& orders) {
    newestFirst_.clear();
    newestFirst_.reserve(static_cast<size_t>(orders.size()));
    for (const OrderPtr& order : orders) {
        const std::optional<LocalMicros> at = parseLocalDateTimeText(order->datetime);
        if (!at) {
            qCWarning(lcHistory).noquote() << "Skipping order" << order->orderNo
                                           << "with unreadable date-time" << order->datetime;
            continue;
        }
        newestFirst_.emplace_back(*at, order);
    }
    std::stable_sort(newestFirst_.begin(), newestFirst_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    sourceData_ = orders.constData();
    sourceSize_ = orders.size();
}

bool SalesTimeline::isBuiltFrom(const QList<OrderPtr>& orders) const {
    return sourceData_ == orders.constData() && sourceSize_ == orders.size();
}

QList<OrderPtr> SalesTimeline::between(const QDateTime& start, const QDateTime& end) const {
    const LocalMicros from = toMicros(start);
    const LocalMicros to = toMicros(end);
    if (!(from < to)) {
        return {};
    }
    // Newest first: skip what is at or after the end, stop at what is at or before the start.
    const auto first = std::partition_point(newestFirst_.begin(), newestFirst_.end(),
                                            [&](const auto& entry) { return entry.first >= to; });
    const auto last = std::partition_point(first, newestFirst_.end(),
                                           [&](const auto& entry) { return entry.first > from; });
    QList<OrderPtr> result;
    result.reserve(static_cast<qsizetype>(last - first));
    for (auto it = first; it != last; ++it) {
        result.append(it->second);
    }
    return result;
}

QList<OrderPtr> SalesTimeline::where(const std::function<bool(const OrderModel&)>& keep) const {
    QList<OrderPtr> result;
    for (const auto& entry : newestFirst_) {
        if (keep(*entry.second)) {
            result.append(entry.second);
        }
    }
    return result;
}
