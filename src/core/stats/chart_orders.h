#pragma once

#include <QDate>
#include <QList>

#include "helpers/date_time_text.h"
#include "models/order_model.h"

// The orders of one calendar day, in list order.
struct DayGroup {
    QDate day;
    QList<OrderPtr> orders;
};

// The orders whose date-time lies strictly between start and end, in list order. Orders
// whose date-time text does not read are left out with a console warning.
QList<OrderPtr> ordersInWindow(const QList<OrderPtr>& orders, LocalMicros start, LocalMicros end);

// The orders grouped by local calendar day, groups in the order their first order occurs.
QList<DayGroup> groupByDay(const QList<OrderPtr>& orders);

// The first order of each group in list order (not necessarily the earliest): one order per
// day with sales. This is what the sales charts are drawn from.
QList<OrderPtr> firstOrderOfEachDay(const QList<DayGroup>& groups);
