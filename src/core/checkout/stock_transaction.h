#pragma once

#include <qcorotask.h>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "cloud/firestore_value.h"
#include "storage/queued_sale.h"
#include "sync/retry_backoff.h"

class FirestoreClient;

// How the stock of one product came out.
struct StockOutcome {
    QString productId;
    bool reduced = false;
    QString before;  // the stored stock text read in the transaction
    QString after;   // the committed stock text
    QString error;   // why it was not reduced
};

// A stock transaction begun, and perhaps read, ahead of decrementStock().
struct PreparedStock {
    QString transaction;  // empty: none
    QList<StockDecrement> read;
    std::vector<FirestoreDocument> documents;  // of `read`, in its order, when hasReads
    bool hasReads = false;
};

// Lowers the stored "quantity" of each product by its units inside one Firestore
// transaction: read the current stock texts, write the new decimal texts, commit. A commit
// that loses against another till ("ABORTED") runs again after the retry backoff, at most
// kMaxStockAttempts times in all. A product that is missing or whose stock is not a
// whole number is left out and reported; when the shared commit is refused for another
// reason, each product is tried in a transaction of its own, so one bad product cannot block
// the others. A commit whose answer is lost is never repeated (it may have gone through).
// Several decrements of one product are added up. Never throws; one outcome per distinct
// product, in order of first appearance, then the ids that cannot name a document.
//
// `prepared` comes from prepareStock() for the same sale; it is used for the first attempt and
// rolled back when nothing needs it.
QCoro::Task<std::vector<StockOutcome>> decrementStock(
    FirestoreClient& client, QList<StockDecrement> decrements,
    std::function<RetryBackoff()> makeBackoff = {}, PreparedStock prepared = {});

// Begins the transaction of a later decrementStock() (or takes `begun`, one begun earlier)
// and, with `readNow`, already reads the products, so a caller can have that done while it
// waits for something else (the order being written). Reading locks the products for this
// transaction until it commits, so read ahead only when the commit follows soon. Never
// throws: what could not be done ahead is done by decrementStock().
QCoro::Task<PreparedStock> prepareStock(FirestoreClient& client, QList<StockDecrement> decrements,
                                        bool readNow, QString begun = {});
// Rolls back a prepared transaction that will not be used. Never throws.
QCoro::Task<> releasePreparedStock(FirestoreClient& client, PreparedStock prepared);
