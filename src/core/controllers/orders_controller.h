#pragma once

#include <QDateTime>

#include "controllers/holder.h"
#include "controllers/observable.h"
#include "models/order_model.h"
#include "storage/packed_orders.h"

// The store's orders, kept packed: a page unpacks the orders it shows (OrderSelection) and
// reads the figures over all of them from PackedOrders::figures().
class OrdersController : public Holder {
    Q_OBJECT
  public:
    Observable<PackedOrders> orders;

    // The orders strictly between start and end (by instant), newest first, unpacked; orders
    // whose date-time text does not read are in no range. Changes nothing.
    QList<OrderPtr> filterOrdersByDateRange(const QDateTime& start, const QDateTime& end) const;
};
