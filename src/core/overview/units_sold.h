#pragma once

#include <QDate>
#include <QList>

#include "models/order_model.h"
#include "returns/return_record.h"
#include "storage/packed_orders.h"

// The units sold on `day` (local calendar day): the sum of the item quantities of the orders
// dated that day. An item whose quantity is absent or not a whole number counts nothing; an
// order whose date-time does not read is left out. Less the units `returns` took back that
// day (of any day's sales), so the figure is net and may fall below zero.
qint64 unitsSoldOn(const QList<OrderPtr>& orders, QDate day, const QList<ReturnPtr>& returns = {});
// The same from the day's figures the packed orders keep.
qint64 unitsSoldOn(const PackedOrders& orders, QDate day, const QList<ReturnPtr>& returns = {});
