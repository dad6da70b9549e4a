#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "models/order_model.h"
#include "models/product_model.h"

// The account's products and orders as the till reads them back at start: the records
// themselves, packed, so that a start of a large store maps no document. Beside each record
// the database keeps its document, which stays the truth: a record that cannot be packed (or
// one packed by another version) is made from the document again.
namespace record_codec {
QByteArray packProduct(const ProductModel& product);
// Null when the bytes are not a product record of this version.
ProductPtr unpackProduct(QByteArrayView packed);

// Empty when an amount is too large to pack (the document is read instead).
std::optional<QByteArray> packOrder(const OrderModel& order);
OrderPtr unpackOrder(QByteArrayView packed);
}  // namespace record_codec
