#pragma once

#include <qcorotask.h>
#include <QString>

class FirestoreClient;

// What the mobile app does in its "Linked devices" menu, and a look at the orders.
namespace companion {
// Writes a link document pairing DEVICE_ID with the demo store's owner or cashier; returns
// the new document's id.
QCoro::Task<QString> link(FirestoreClient& client, QString deviceId, QString userId,
                          QString storeId);
// Deletes every link document of DEVICE_ID; returns how many there were.
QCoro::Task<int> unlink(FirestoreClient& client, QString deviceId);
// Prints the store's orders, oldest first; returns their number.
QCoro::Task<int> listOrders(FirestoreClient& client, QString storeId);
}  // namespace companion
