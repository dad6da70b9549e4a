#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <optional>

#include "models/order_model.h"
#include "models/product_model.h"

// The account's products and orders as the till reads them back at start: the records
// themselves, packed, so that a start of a large store maps no document. Beside each record
// the database keeps its document, which stays the truth: a record that cannot be packed (or
// one packed by another version) is made from the document again.
namespace record_codec {
// The texts that recur from record to record (a category, a tax rate, a stock figure; an
// order's customer, cashier and quantities), kept once while a table is read: the records
// share one copy of each instead of making their own. Used by one thread at a time.
class TextPool {
  public:
    // The text stored as these UTF-16 bytes.
    QString text(QByteArrayView utf16);

  private:
    QHash<QByteArray, QString> texts_;
};

QByteArray packProduct(const ProductModel& product);
// Null when the bytes are not a product record of this version.
ProductPtr unpackProduct(QByteArrayView packed, TextPool& recurring);
// The category of a packed product alone (no record is made); null when it does not read.
std::optional<QString> unpackProductCategory(QByteArrayView packed, TextPool& recurring);

// Empty when an amount is too large to pack (the document is read instead).
std::optional<QByteArray> packOrder(const OrderModel& order);
OrderPtr unpackOrder(QByteArrayView packed, TextPool& recurring);
}  // namespace record_codec
