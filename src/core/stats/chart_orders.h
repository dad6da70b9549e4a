#pragma once

#include <QList>

#include "models/order_model.h"
#include "text/date_time_text.h"

// The orders whose date-time lies strictly between start and end, in list order. Orders
// whose date-time text does not read are left out with a console warning.
QList<OrderPtr> ordersInWindow(const QList<OrderPtr>& orders, LocalMicros start, LocalMicros end);
