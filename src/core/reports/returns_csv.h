#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "models/order_model.h"
#include "returns/return_record.h"

namespace reports {

// One row per return of the listed `sales` (in their order, each sale's returns oldest
// first): the return's id, the sale's order number, the return's date-time, the units, the
// subtotal, tax and total paid back (positive: what went back to the customer), the reason,
// the user, whether it is in the cloud yet, and its lines ("2 x Bread (to stock); 1 x Milk").
QByteArray returnsCsv(const QList<OrderPtr>& sales,
                      const QHash<QString, QList<ReturnPtr>>& returns);

}  // namespace reports
