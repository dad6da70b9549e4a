#pragma once

#include <QDateTime>

#include "controllers/holder.h"
#include "controllers/observable.h"
#include "models/order_model.h"

class OrdersController : public Holder {
    Q_OBJECT
  public:
    Observable<QList<OrderPtr>> orders;

    // The orders strictly between start and end (by instant), newest first. An order whose
    // date-time text does not parse is skipped with a console warning. Changes nothing.
    QList<OrderPtr> filterOrdersByDateRange(const QDateTime& start, const QDateTime& end) const;
};
