/*
 * Builds order and product records from just the values a test passes, and reduces a list of
 * orders to their numbers for comparing.
 */
#pragma once

#include <QString>
#include <memory>

#include "models/order_model.h"
#include "models/product_model.h"
#include "money_testing.h"

// Small records for the overview and statistics tests.
namespace fixtures {

inline OrderPtr order(const QString& number, const QString& datetime, double total = 0,
                      const QString& customer = {}) {
    auto model = std::make_shared<OrderModel>();
    // One number serves as both id and orderNo, so orders that must differ by id need different
    // numbers.
    model->id = number;
    model->orderNo = number;
    model->datetime = datetime;
    model->total = kwacha(total);
    model->customer = customer;
    return model;
}

inline ProductPtr product(const QString& category, bool isOnline = false) {
    auto model = std::make_shared<ProductModel>();
    model->category = category;
    model->isOnline = isOnline;
    return model;
}

// Keeps the list's sequence and duplicates; every pointer must be non-null.
inline QStringList numbers(const QList<OrderPtr>& orders) {
    QStringList result;
    for (const OrderPtr& o : orders) {
        result << o->orderNo;
    }
    return result;
}

}  // namespace fixtures
