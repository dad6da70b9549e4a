#pragma once

#include <QString>
#include <stdexcept>

#include "cloud/firestore_value.h"
#include "models/order_model.h"
#include "models/product_model.h"
#include "models/store_model.h"
#include "models/user_model.h"

// The reading rules that turn the store's cloud documents into records. Every breach (a
// required field missing, a field of another type, an amount that does not parse) throws
// DocumentMappingError naming the document and the field; nothing is half-built.

class DocumentMappingError : public std::runtime_error {
  public:
    DocumentMappingError(const QString& document, const QString& field, const QString& problem);
    const QString& document() const { return document_; }  // "product/p1"
    const QString& field() const { return field_; }
    QString message() const { return QString::fromUtf8(what()); }

  private:
    QString document_;
    QString field_;
};

// What a link document points at. Both ids are checked as document ids here, so a link
// whose `storeid` is "../users/x" never turns into a request.
struct LinkTarget {
    QString userId;
    QString storeId;
};

LinkTarget linkFromDocument(const FirestoreDocument& document);
StorePtr storeFromDocument(const FirestoreDocument& document);
UserPtr userFromDocument(const FirestoreDocument& document);
// Fields of any type become their text form (FirestoreValue::textForm): price 12 → "12",
// 12.5 → "12.5", "12" → "12", missing → "null".
ProductPtr productFromDocument(const FirestoreDocument& document);
// Each item's "productId", "qty" and "name" become OrderItem::productId, ::quantity and ::name
// (absent stays absent; a value that is not a string is kept in its text form); its "price"
// and "tax" (unit values as sold) become amounts, absent when missing or not a decimal.
OrderPtr orderFromDocument(const FirestoreDocument& document);

// The owner sees every order of the store: the user's email equals the store's, as exact text,
// and is not empty.
bool isStoreOwner(const UserModel& user, const StoreModel& store);
