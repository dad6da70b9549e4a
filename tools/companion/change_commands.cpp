/*
 * Turns command-line assignments into Firestore fields and sends changes to the product and store
 * collections through the client. The field maps from assignments are what setProduct and setStore
 * pass on, while addProduct builds its own full set. The senders are coroutines that take their
 * texts and fields by value, so those live as long as the task; the client is held by reference
 * and must outlive it.
 */
#include "change_commands.h"

#include "cloud/firestore_client.h"

namespace companion {

FirestoreFields assignments(const QStringList& arguments, QString* error) {
    FirestoreFields fields;
    for (const QString& argument : arguments) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Covers both a missing "=" (−1) and an empty name (0). One bad argument discards the
        // fields already collected.
        if (equals <= 0) {
            *error = QStringLiteral("\"%1\" is not FIELD=VALUE").arg(argument);
            return {};
        }
        // Only the first "=" splits, so "name=a=b" sets name to "a=b", and "name=" sets an empty
        // text.
        fields.insert(argument.left(equals), FirestoreValue::string(argument.mid(equals + 1)));
    }
    if (fields.isEmpty()) {
        *error = QStringLiteral("no FIELD=VALUE given");
    }
    return fields;
}

QCoro::Task<> setProduct(FirestoreClient& client, QString productId, FirestoreFields fields) {
    QString collection = QStringLiteral("product");
    co_await client.update(collection, productId, fields);
}

QCoro::Task<> addProduct(FirestoreClient& client, QString storeId, QString productId, QString name,
                         QString price, QString stock) {
    const auto text = [](const QString& value) { return FirestoreValue::string(value); };
    // The stock goes into two fields, and the price also serves as the cost. Numbers are sent as
    // text, like those from assignments.
    FirestoreFields fields{{"store_id", text(storeId)},
                           {"name", text(name)},
                           {"description", text(name)},
                           {"category", text(QStringLiteral("Groceries"))},
                           {"images", FirestoreValue::array({})},
                           {"stock_quantity", text(stock)},
                           {"price", text(price)},
                           {"quantity", text(stock)},
                           {"tax", text(QStringLiteral("0.0"))},
                           {"barcode", text(QString())},
                           {"is_online", FirestoreValue::boolean(false)},
                           {"cost", text(price)}};
    QString collection = QStringLiteral("product");
    co_await client.create(collection, productId, fields);
}

QCoro::Task<> deleteProduct(FirestoreClient& client, QString productId) {
    QString collection = QStringLiteral("product");
    co_await client.deleteDocument(collection, productId);
}

QCoro::Task<> setStore(FirestoreClient& client, QString storeId, FirestoreFields fields) {
    QString collection = QStringLiteral("store");
    co_await client.update(collection, storeId, fields);
}

}  // namespace companion
