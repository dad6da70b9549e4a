/*
 * Builds the field maps of a store, a user and a product, and wraps such a map into a document
 * with a path and an id. Tests seed the emulator with a bare map, or pass it through document() to
 * fill a StoredAccount. Nothing is shared between calls, so a test may change the map it gets
 * back. Prices and stock are written as strings, which is why tests set and compare them as text.
 */
#pragma once

#include <QString>

#include "cloud/firestore_value.h"

// Whole cloud documents as the store's mobile app writes them, for tests that keep or seed an
// account.
namespace store_documents {

inline FirestoreFields store(const QString& name, const QString& email,
                             const QString& printerMac = {}) {
    const auto text = [](const QString& value) { return FirestoreValue::string(value); };
    return {{QStringLiteral("name"), text(name)},
            {QStringLiteral("email"), text(email)},
            {QStringLiteral("description"), text({})},
            {QStringLiteral("phone"), text({})},
            {QStringLiteral("address"), text({})},
            {QStringLiteral("district"), text({})},
            {QStringLiteral("province"), text({})},
            {QStringLiteral("area"), text({})},
            {QStringLiteral("logo"), text({})},
            {QStringLiteral("printer_mac"), text(printerMac)},
            {QStringLiteral("location"), text(QStringLiteral("1,2"))},
            {QStringLiteral("datetime"), text({})},
            {QStringLiteral("street"), text({})},
            {QStringLiteral("cover"), text({})},
            {QStringLiteral("hasDelivery"), FirestoreValue::boolean(false)},
            {QStringLiteral("isOnline"), FirestoreValue::boolean(true)}};
}

inline FirestoreFields user(const QString& displayName, const QString& email) {
    const auto text = [](const QString& value) { return FirestoreValue::string(value); };
    return {{QStringLiteral("email"), text(email)},
            {QStringLiteral("displayName"), text(displayName)},
            {QStringLiteral("photo"), text({})},
            {QStringLiteral("datetime"), text({})},
            {QStringLiteral("isAdmin"), FirestoreValue::boolean(true)}};
}

// The quantity fills both stock_quantity and quantity; the tests here that check stock read it
// back from quantity. The barcode is the four-letter text "null" and not a null value, so a test
// that scans a product inserts its own barcode over it.
inline FirestoreFields product(const QString& storeId, const QString& name, const QString& quantity,
                               const QString& price = QStringLiteral("10")) {
    const auto text = [](const QString& value) { return FirestoreValue::string(value); };
    return {{QStringLiteral("store_id"), text(storeId)},
            {QStringLiteral("name"), text(name)},
            {QStringLiteral("description"), text({})},
            {QStringLiteral("category"), text(QStringLiteral("Food"))},
            {QStringLiteral("images"), FirestoreValue::array({})},
            {QStringLiteral("stock_quantity"), text(quantity)},
            {QStringLiteral("price"), text(price)},
            {QStringLiteral("quantity"), text(quantity)},
            {QStringLiteral("tax"), text(QStringLiteral("0"))},
            {QStringLiteral("barcode"), text(QStringLiteral("null"))},
            {QStringLiteral("cost"), text(QStringLiteral("5"))}};
}

// The name is the short path, so collection "store" and id "s1" give "store/s1", without the
// "projects/.../documents/" prefix of a full resource name. The fields come by value and are moved
// on, so a caller can hand over a temporary map without a copy.
inline FirestoreDocument document(const QString& collection, const QString& id,
                                  FirestoreFields fields) {
    FirestoreDocument made;
    made.name = collection + QLatin1Char('/') + id;
    made.id = id;
    made.fields = std::move(fields);
    return made;
}

}  // namespace store_documents
