#pragma once

#include <QDateTime>
#include <QList>
#include <functional>
#include <utility>
#include <vector>

#include "models/order_model.h"
#include "text/date_time_text.h"

// The store's sales sorted by time once, so that choosing a range is a binary search rather
// than parsing every sale again (a store keeps years of sales). `between` gives exactly the
// list of OrdersController::filterOrdersByDateRange: strictly inside the range by instant,
// newest first, sales of the same instant in list order, unreadable date-times left out.
class SalesTimeline {
  public:
    void rebuild(const QList<OrderPtr>& orders);
    // Whether the timeline was built from this very list as it is now.
    bool isBuiltFrom(const QList<OrderPtr>& orders) const;
    QList<OrderPtr> between(const QDateTime& start, const QDateTime& end) const;
    // Every sale that `keep` accepts, whatever its date, newest first.
    QList<OrderPtr> where(const std::function<bool(const OrderModel&)>& keep) const;

  private:
    std::vector<std::pair<LocalMicros, OrderPtr>> newestFirst_;
    const OrderPtr* sourceData_ = nullptr;
    qsizetype sourceSize_ = -1;
};
