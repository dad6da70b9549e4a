#pragma once

#include <qcorotask.h>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "checkout/retry_backoff.h"

class FirestoreClient;

// Units of one product that a sale takes out of stock.
struct StockDecrement {
    QString productId;
    qint64 units = 0;
};

// How the stock of one product came out.
struct StockOutcome {
    QString productId;
    bool reduced = false;
    QString before;  // the stored stock text read in the transaction
    QString after;   // the committed stock text
    QString error;   // why it was not reduced
};

// Lowers the stored "quantity" of each product by its units inside one
// Firestore transaction: read the current stock texts, write the new decimal
// texts, commit. A commit that loses against another till ("ABORTED") runs
// again after the retry backoff, at most RetryBackoff::kMaxAttempts times in
// all. A product that is missing or whose stock is not a whole number is left
// out and reported; when the shared commit fails for another reason, each
// product is tried in a transaction of its own so one bad product cannot block
// the others. Several decrements of one product are added up. Never throws; one
// outcome per distinct product, in order of first appearance.
QCoro::Task<std::vector<StockOutcome>> decrementStock(
    FirestoreClient& client, QList<StockDecrement> decrements,
    std::function<RetryBackoff()> makeBackoff = {});
