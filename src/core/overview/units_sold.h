#pragma once

#include <QDate>
#include <QList>

#include "models/order_model.h"
#include "storage/packed_orders.h"

// The units sold on `day` (local calendar day): the sum of the item quantities of the orders
// dated that day. An item whose quantity is absent or not a whole number counts nothing; an
// order whose date-time does not read is left out.
qint64 unitsSoldOn(const QList<OrderPtr>& orders, QDate day);
// The same from the day's figures the packed orders keep.
qint64 unitsSoldOn(const PackedOrders& orders, QDate day);
