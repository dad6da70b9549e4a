#pragma once

#include <qcorotask.h>
#include <QString>
#include <QStringList>

#include "cloud/firestore_value.h"

class FirestoreClient;

// What the phone changes in the store's catalogue and details, by hand: a linked till shows
// each change within about a second.
namespace companion {
// "price=12.50" "name=Rice 5 kg" → the named fields, each written as text (the phone keeps
// product numbers as texts). Empty when an assignment has no "=" or no field name.
FirestoreFields assignments(const QStringList& arguments, QString* error);
// Changes the named fields of the product (NOT_FOUND when it does not exist).
QCoro::Task<> setProduct(FirestoreClient& client, QString productId, FirestoreFields fields);
// A new product of the store with the fields the till reads.
QCoro::Task<> addProduct(FirestoreClient& client, QString storeId, QString productId, QString name,
                         QString price, QString stock);
QCoro::Task<> deleteProduct(FirestoreClient& client, QString productId);
QCoro::Task<> setStore(FirestoreClient& client, QString storeId, FirestoreFields fields);
}  // namespace companion
