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
    // The text stored as these UTF-8 bytes.
    QString text(QByteArrayView utf8);

  private:
    QHash<QByteArray, QString> texts_;
};

QByteArray packProduct(const ProductModel& product);
// Null when the bytes are not a product record of this version.
ProductPtr unpackProduct(QByteArrayView packed, TextPool& recurring);
// The category of a packed product alone (no record is made); null when it does not read.
std::optional<QString> unpackProductCategory(QByteArrayView packed, TextPool& recurring);

// Always packs (the optional stays for callers written when a wide amount could not be).
std::optional<QByteArray> packOrder(const OrderModel& order);
// Null when the bytes are not an order record of this version.
OrderPtr unpackOrder(QByteArrayView packed, TextPool& recurring);
OrderPtr unpackOrder(QByteArrayView packed);

// What the till counts of a packed order without making its record: its id, number and
// date-time text as their UTF-8 bytes (views into the record), its total, whether it names a
// customer, and its units: the sum of its items' quantities that are whole and positive.
struct OrderFacts {
    QByteArrayView id;
    QByteArrayView number;
    QByteArrayView datetime;
    Money total;
    bool hasCustomer = false;
    qint64 units = 0;
};
// Empty when the bytes are not an order record of this version.
std::optional<OrderFacts> orderFacts(QByteArrayView packed);
// The id of a packed order alone (its UTF-8 bytes); empty when it does not read.
std::optional<QByteArrayView> orderId(QByteArrayView packed);

// Whether a stored record is packed in one of this version's layouts (a product's or an
// order's); a record of another version is made again from its document.
bool isCurrentRecord(QByteArrayView packed);
// This version's layouts named in one text, kept beside the records they packed.
inline const QString kLayouts = QStringLiteral("product R, order V");
}  // namespace record_codec
