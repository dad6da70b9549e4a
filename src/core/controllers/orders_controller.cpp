/*
 * Narrows the packed orders to the range first, so only matches are unpacked.
 */
#include "controllers/orders_controller.h"

QList<OrderPtr> OrdersController::filterOrdersByDateRange(const QDateTime& start,
                                                          const QDateTime& end) const {
    return orders.value().between(start, end).unpacked();
}
