/*
 * Adds and removes the documents that tie a till to a store and user, and prints a store's orders
 * as a table. The functions are coroutines on a client owned by the caller, which must stay alive
 * until they finish. Database errors pass through to the caller, apart from one status that
 * unlink() answers with a second try.
 */
#include "link_commands.h"

#include <algorithm>
#include <cstdio>

#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"

namespace companion {
namespace {
// Request parts are built outside the coroutines: GCC miscompiles QStringLiteral inside one.
const QString kLinks = QStringLiteral("linked_devices");
const QString kOrders = QStringLiteral("order");
const QString kLinkedIdField = QStringLiteral("linked_id");
const QString kStoreIdField = QStringLiteral("storeId");

// A new link starts out as not connected. The field names are case-sensitive: links spell it
// "storeid", while the orders queried below use "storeId".
FirestoreFields linkFields(const QString& deviceId, const QString& userId, const QString& storeId) {
    return {{QStringLiteral("linked_id"), FirestoreValue::string(deviceId)},
            {QStringLiteral("userid"), FirestoreValue::string(userId)},
            {QStringLiteral("storeid"), FirestoreValue::string(storeId)},
            {QStringLiteral("isConnected"), FirestoreValue::boolean(false)}};
}

QList<FieldFilter> equalTo(const QString& field, const QString& value) {
    return {{field, FirestoreValue::string(value)}};
}

// Declared early because listOrders() uses it ahead of its definition.
void printOrders(std::vector<FirestoreDocument> orders);

// A field that is absent reads as an empty text, so an incomplete order can still be sorted and
// printed.
QString textOf(const FirestoreDocument& document, const char* field) {
    const FirestoreValue* value = document.field(QString::fromLatin1(field));
    return value ? value->toString() : QString();
}
}  // namespace

QCoro::Task<QString> link(FirestoreClient& client, QString deviceId, QString userId,
                          QString storeId) {
    // No search for an existing link comes first, so linking a device twice makes two add calls.
    // That is why unlink() works on a list.
    const FirestoreDocument stored =
        co_await client.add(kLinks, linkFields(deviceId, userId, storeId));
    co_return stored.id;
}

QCoro::Task<int> unlink(FirestoreClient& client, QString deviceId) {
    const std::vector<FirestoreDocument> links =
        co_await client.query(kLinks, equalTo(kLinkedIdField, deviceId));
    for (const FirestoreDocument& document : links) {
        // The emulator may answer CANCELLED when the till stops listening to its link as the
        // delete reaches it; the delete is applied then, and a repeat succeeds either way.
        bool cancelled = false;
        // The language does not allow co_await inside a catch block, so the handler only sets the
        // flag and the repeat happens after it. Any other status is thrown on and leaves the
        // remaining links in place.
        try {
            co_await client.deleteDocument(kLinks, document.id);
        } catch (const CloudError& error) {
            if (error.status() != QLatin1String("CANCELLED")) {
                throw;
            }
            cancelled = true;
        }
        if (cancelled) {
            // Outside the try block, so a failure of the repeat reaches the caller.
            co_await client.deleteDocument(kLinks, document.id);
        }
    }
    co_return static_cast<int>(links.size());
}

QCoro::Task<int> listOrders(FirestoreClient& client, QString storeId) {
    const QString collection = kOrders;
    std::vector<FirestoreDocument> orders =
        co_await client.query(collection, equalTo(kStoreIdField, storeId));
    // Counted before the list is moved away.
    const int count = static_cast<int>(orders.size());
    printOrders(std::move(orders));
    co_return count;
}

namespace {
void printOrders(std::vector<FirestoreDocument> orders) {
    // Compares the stored texts, so oldest first holds only while the date format sorts like the
    // time it stands for. Orders without a date come first.
    std::sort(orders.begin(), orders.end(), [](const auto& a, const auto& b) {
        return textOf(a, "datetime") < textOf(b, "datetime");
    });
    std::printf("%-20s %-26s %10s %10s  %s\n", "ORDER", "DATE AND TIME", "TOTAL", "CASH", "USER");
    for (const FirestoreDocument& order : orders) {
        // The widths repeat those of the heading and have to be changed together with it. An
        // orderNo such as ORD-20240131093000 has 18 characters and fits its 20.
        std::printf("%-20s %-26s %10s %10s  %s\n", qPrintable(textOf(order, "orderNo")),
                    qPrintable(textOf(order, "datetime")), qPrintable(textOf(order, "total")),
                    qPrintable(textOf(order, "cash")), qPrintable(textOf(order, "user")));
    }
}
}  // namespace
}  // namespace companion
