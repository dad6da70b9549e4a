#pragma once

#include <QDateTime>
#include <functional>

#include "models/order_model.h"
#include "storage/packed_orders.h"

// The store's sales by time, read through the time index the packed orders keep, so that
// choosing a range is a binary search rather than parsing every sale again (a store keeps
// years of sales), and only the sales a page shows are unpacked. `between` gives exactly the
// list of OrdersController::filterOrdersByDateRange: strictly inside the range by instant,
// newest first, sales of the same instant in list order, unreadable date-times left out.
class SalesTimeline {
  public:
    explicit SalesTimeline(const PackedOrders& orders) : orders_(orders) {}

    OrderSelection between(const QDateTime& start, const QDateTime& end) const;
    // Every sale that `keep` accepts, whatever its date, newest first.
    OrderSelection where(const std::function<bool(const OrderModel&)>& keep) const;
    // The same, `keep` shown each sale's id, number and date-time alone (no sale unpacked).
    OrderSelection whereHead(const std::function<bool(const OrderModel&)>& keep) const;

  private:
    const PackedOrders& orders_;
};
