#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "models/order_model.h"
#include "models/product_model.h"
#include "models/store_model.h"
#include "models/user_model.h"

// A receipt's bytes and what it had to print differently from the data: order lines whose
// product is no longer loaded, characters the printer cannot show.
struct BuiltReceipt {
    QByteArray bytes;
    QStringList warnings;
};

// The cash receipt of `order` as ESC/POS bytes for the 58 mm printer: the store's current
// details, the cashier, one row per order line with the product's current name and price,
// the order's own totals, its date and its number as a QR code. Always builds: a line
// whose product is not loaded prints its product id and no price; a character outside
// ISO-8859-1 prints as "?".
BuiltReceipt buildReceipt(const OrderModel& order, const StoreModel& store, const UserModel& user,
                          const QList<ProductPtr>& products);

// "Date:2024-05-01 13:45:12" from the order's local date-time text.
QString receiptDateLine(const QString& localDateTime);
