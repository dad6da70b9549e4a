/*
 * Passes each choice of sales to the packed orders, which are held by reference and must outlive
 * the timeline.
 */
#include "history/sales_timeline.h"

OrderSelection SalesTimeline::between(const QDateTime& start, const QDateTime& end) const {
    return orders_.between(start, end);
}

OrderSelection SalesTimeline::where(const std::function<bool(const OrderModel&)>& keep) const {
    return orders_.where(keep);
}

OrderSelection SalesTimeline::whereHead(const std::function<bool(const OrderModel&)>& keep) const {
    return orders_.whereHead(keep);
}
