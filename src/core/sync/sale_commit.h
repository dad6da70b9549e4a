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
    // The stock the cloud now holds for the sold products, with the products' update times
    // (written by this commit, or read back after an earlier one).
    QList<CommittedStock> stock;
};

// Sends one sale as one atomic Firestore commit holding the order's create (under the sale's
// own id, precondition: does not exist) and every stock update (precondition: the product's
// update time that its stock was planned from). When `known` holds every sold product's stock
// with its update time (as the cloud last sent or committed it), that commit is the only
// request; when it does not, or a product has changed since, the stock is read and the commit
// planned from the read. So the order and its stock land together or not at all, a stock is
// never lowered from a stale value, and a repeat can never lower a stock twice:
// "ALREADY_EXISTS" means an earlier commit applied everything. A product that is missing or
// whose stock is not a whole number is left out of the stock updates with a console line; the
// order still goes. Throws CloudError when nothing is known to be stored (the caller retries,
// or keeps the sale refused).
// A return goes the same way: its document in its own collection, and the units it puts back
// as negative decrements (the new stock is the old less the units, so it rises).
QCoro::Task<SaleCommitResult> commitSale(FirestoreClient& client, QueuedSale sale,
                                         QList<CommittedStock> known = {});

// A failure no retry can mend (the database refuses the sale as it is).
bool isRefusal(const QString& status);
