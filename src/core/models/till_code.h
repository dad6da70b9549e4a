#pragma once

#include <QString>

#include "models/order_model.h"

// A till's short code: the first four hexadecimal digits of its device identifier, in upper
// case ("3F2A"); empty without a device identifier. A till's orders carry it at the start of
// their document id ("3F2AT" and 15 random characters), so a receipt's number and code find
// one sale across the store's tills.
namespace till_code {

QString ofDevice(const QString& deviceId);
// The code at the start of an order's id; empty for an order that another client made.
QString ofOrder(const OrderModel& order);
// What starts the id of an order of the till with `code`: the code and "T" (empty without
// a code).
QString orderIdPrefix(const QString& code);

}  // namespace till_code
