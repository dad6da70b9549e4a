#pragma once

#include <qcorotask.h>
#include <QList>
#include <QString>

#include "storage/queued_sale.h"

class FirestoreClient;

// How sending one sale came out.
struct SaleCommitResult {
    // The order was already stored: an earlier commit of this sale applied it and its stock.
    bool alreadyStored = false;
    // The stock the cloud now holds for the sold products (written by this commit, or read
    // back after an earlier one).
    QList<CommittedStock> stock;
};

// Sends one sale as one atomic Firestore commit: a read of the sold products' stock, then
// one commit holding the order's create (under the sale's own id, precondition: does not
// exist) and every stock update (precondition: the product's update time as read). So the
// order and its stock land together or not at all, a stock is never lowered from a stale
// read, and a repeat can never lower a stock twice: "ALREADY_EXISTS" means an earlier commit
// applied everything. A product that is missing or whose stock is not a whole number is
// left out of the stock updates with a console line; the order still goes. Throws CloudError
// when nothing is known to be stored (the caller retries, or keeps the sale refused).
QCoro::Task<SaleCommitResult> commitSale(FirestoreClient& client, QueuedSale sale);

// A failure no retry can mend (the database refuses the sale as it is).
bool isRefusal(const QString& status);
