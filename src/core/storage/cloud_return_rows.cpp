// The cloud's returns in the local database, beside the returns in this till's queue.
#include <QJsonDocument>
#include <QSet>

#include "storage/local_database.h"
#include "storage/sqlite_connection.h"

namespace {
QString fieldsText(const FirestoreFields& fields) {
    return QString::fromUtf8(QJsonDocument(fieldsToJson(fields)).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON object gives an empty object here rather than an error, so
// the row still turns up in the results.
FirestoreFields fieldsOfText(const QString& text) {
    return fieldsFromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

// A missing or non-string orderId gives a null string. Such a return is still stored and listed by
// knownReturns(), but cloudReturnsOf() does not find it under a real order's id.
QString orderIdOf(const FirestoreFields& fields) {
    const FirestoreValue orderId = fields.value(QStringLiteral("orderId"));
    return orderId.isString() ? orderId.toString() : QString();
}
}  // namespace

void LocalDatabase::keepCloudReturns(const std::vector<FirestoreDocument>& returns,
                                     const QStringList& removed) {
    // Additions and removals share one transaction and commit together. Removals run last, so an
    // id present in both lists ends up deleted.
    SqliteConnection::Transaction transaction(*connection_);
    SqliteStatement insert = connection_->prepare(
        "INSERT OR REPLACE INTO cloud_returns (id, order_id, document) VALUES (?, ?, ?)");
    for (const FirestoreDocument& refund : returns) {
        insert.reset();
        insert.bind(1, refund.id)
            .bind(2, orderIdOf(refund.fields))
            .bind(3, fieldsText(refund.fields));
        insert.run();
    }
    SqliteStatement remove = connection_->prepare("DELETE FROM cloud_returns WHERE id = ?");
    for (const QString& id : removed) {
        remove.reset();
        remove.bind(1, id).run();
    }
    transaction.commit();
}

std::vector<KeptReturn> LocalDatabase::knownReturns() const {
    std::vector<KeptReturn> known;
    QSet<QString> queued;
    // For rows of the 'refund' collection the order_id column holds the return's own id, not the
    // id of the order it belongs to; that is why it can be matched with cloud_returns.id below.
    SqliteStatement own = connection_->prepare(
        "SELECT order_id, document, state FROM sale_queue WHERE collection = 'refund' "
        "ORDER BY sequence");
    while (own.step()) {
        KeptReturn refund{own.text(0), fieldsOfText(own.text(1)), true,
                          own.text(2) == QLatin1String("sent")};
        queued.insert(refund.id);
        known.push_back(std::move(refund));
    }
    SqliteStatement cloud =
        connection_->prepare("SELECT id, document FROM cloud_returns ORDER BY id");
    while (cloud.step()) {
        // A return can be both in the queue and among the cloud's rows. The queue's copy wins, so
        // each such return is listed once and keeps its queue state.
        if (!queued.contains(cloud.text(0))) {
            // The flags mirror those above: false because the row is not from this till's queue,
            // true because a return the cloud holds counts as sent.
            known.push_back({cloud.text(0), fieldsOfText(cloud.text(1)), false, true});
        }
    }
    return known;
}

std::vector<QueuedSale> LocalDatabase::cloudReturnsOf(const QString& orderId) const {
    std::vector<QueuedSale> returns;
    // The subquery applies the same rule as the set in knownReturns(): a return that has a queue
    // row is left out, whatever its state.
    SqliteStatement rows = connection_->prepare(
        "SELECT id, document FROM cloud_returns WHERE order_id = ? AND id NOT IN (SELECT "
        "order_id FROM sale_queue WHERE collection = 'refund') ORDER BY id");
    rows.bind(1, orderId);
    while (rows.step()) {
        QueuedSale refund;
        // This is the return's own id, as in the queue's rows; the order it belongs to is the
        // `orderId` argument.
        refund.orderId = rows.text(0);
        refund.order = fieldsOfText(rows.text(1));
        refund.collection = kReturnCollection;
        refund.state = QueuedSale::State::Sent;
        returns.push_back(std::move(refund));
    }
    return returns;
}
