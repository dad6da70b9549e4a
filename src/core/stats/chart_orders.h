#pragma once

#include <QList>

#include "models/order_model.h"
#include "storage/packed_orders.h"
#include "text/date_time_text.h"

// The orders whose date-time lies strictly between start and end, in list order. Orders
// whose date-time text does not read are left out with a console warning.
QList<OrderPtr> ordersInWindow(const QList<OrderPtr>& orders, LocalMicros start, LocalMicros end);
// The same over packed orders, found through their time index; still in list order.
OrderSelection ordersInWindow(const PackedOrders& orders, LocalMicros start, LocalMicros end);
