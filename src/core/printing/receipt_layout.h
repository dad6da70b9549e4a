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

// The first print of a sale, or a reprint, which says "COPY" under the number.
enum class ReceiptKind { Original, Copy };

// The cash receipt of `order` as ESC/POS bytes for the 58 mm printer: the store's current
// details, the sale's number and till, the cashier, one row per order line with its name and
// unit price as sold, the order's own totals, its date and its number as a QR code. Every
// amount fits its column up to K99,999,999.99 (the TOTAL drops to normal size when its double
// size would not fit); names wrap at spaces. An older sale that kept no line prices prints
// today's names and prices and says so. Always builds: a line whose product is not known
// prints its product id and no price; a character outside ISO-8859-1 prints as "?".
BuiltReceipt buildReceipt(const OrderModel& order, const StoreModel& store, const UserModel& user,
                          const QList<ProductPtr>& products,
                          ReceiptKind kind = ReceiptKind::Original);

// "ORD-20270104114911 · till 3F2A": the number, and the till's code when the sale has one.
QString receiptNumberLine(const OrderModel& order);

// "Date:2024-05-01 13:45:12" from the order's local date-time text.
QString receiptDateLine(const QString& localDateTime);
