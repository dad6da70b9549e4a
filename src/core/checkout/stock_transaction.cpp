#include "checkout/stock_transaction.h"

#include "checkout/sale_console.h"

#include <qcorotimer.h>
#include <algorithm>
#include <exception>
#include <optional>

#include "cloud/cloud_error.h"
#include "cloud/document_id.h"
#include "cloud/firestore_client.h"

namespace {
constexpr int kMaxStockAttempts = 5;
const QString kProducts = QStringLiteral("product");
const QString kQuantity = QStringLiteral("quantity");

QString errorText(const CloudError& error) {
    return QString::fromUtf8(error.what());
}

// Braced lists are built outside the coroutines: GCC 12 fails on them inside one
// ("array used as initializer").
FirestoreWrite stockWrite(const QString& productId, const QString& stock) {
    FirestoreFields fields;
    fields.insert(kQuantity, FirestoreValue::string(stock));
    return FirestoreWrite::update(DocumentKey{kProducts, productId}, fields);
}

// A stock field read as text; "null" when the field is missing.
QString storedText(const FirestoreValue* stored) {
    return stored ? stored->textForm() : QStringLiteral("null");
}

QList<StockDecrement> only(const StockDecrement& decrement) {
    QList<StockDecrement> list;
    list.append(decrement);
    return list;
}

QList<DocumentKey> keysOf(const QList<StockDecrement>& decrements) {
    QList<DocumentKey> keys;
    for (const StockDecrement& decrement : decrements) {
        keys.append(DocumentKey{kProducts, decrement.productId});
    }
    return keys;
}

// The same products in the same order, so documents read for one fit the other.
bool sameProducts(const QList<StockDecrement>& a, const QList<StockDecrement>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StockDecrement& x, const StockDecrement& y) {
                          return x.productId == y.productId;
                      });
}

std::vector<StockOutcome> outcomeOf(const QString& productId) {
    std::vector<StockOutcome> outcomes(1);
    outcomes.front().productId = productId;
    return outcomes;
}

// One attempt: begin and read (unless done ahead), write what can be written, commit. Outcomes of
// products that cannot be lowered are final; the others are marked reduced only when the commit
// succeeds. `committing` tells a failure of the commit (whose effect may be unknown) from one
// before it.
QCoro::Task<> attemptOnce(FirestoreClient& client, const QList<StockDecrement>& decrements,
                          std::vector<StockOutcome>& outcomes, PreparedStock prepared,
                          bool& committing) {
    committing = false;
    QString transaction = prepared.transaction;
    if (transaction.isEmpty()) {
        transaction = co_await client.beginTransaction();
    }
    std::exception_ptr failure;
    try {
        const QList<DocumentKey> keys = keysOf(decrements);
        std::vector<FirestoreDocument> documents;
        if (prepared.hasReads && sameProducts(prepared.read, decrements)) {
            documents = prepared.documents;
        } else {
            documents = co_await client.batchGet(keys, transaction);
        }
        std::vector<FirestoreWrite> writes;
        for (qsizetype i = 0; i < decrements.size(); ++i) {
            StockOutcome& outcome = outcomes[static_cast<size_t>(i)];
            const FirestoreDocument& document = documents.at(static_cast<size_t>(i));
            if (!document.exists) {
                outcome.error =
                    QString::fromLatin1("no product document %1").arg(outcome.productId);
                continue;
            }
            const FirestoreValue* stored = document.field(kQuantity);
            outcome.before = storedText(stored);
            bool whole = false;
            const qint64 stock = outcome.before.toLongLong(&whole);
            if (!whole) {
                outcome.error =
                    QString::fromLatin1("the stock text \"%1\" of %2 is not a whole number")
                        .arg(outcome.before, outcome.productId);
                continue;
            }
            outcome.after = QString::number(stock - decrements[i].units);
            writes.push_back(stockWrite(outcome.productId, outcome.after));
        }
        if (writes.empty()) {
            co_await client.rollback(transaction);
            co_return;
        }
        committing = true;
        co_await client.commit(std::move(writes), transaction);
    } catch (const CloudError&) {
        failure = std::current_exception();
    }
    if (failure) {
        // Release the read locks at once rather than when the transaction expires;
        // a transaction that the service already ended refuses this, which changes
        // nothing.
        try {
            co_await client.rollback(transaction);
        } catch (const CloudError&) {
        }
        std::rethrow_exception(failure);
    }
    for (StockOutcome& outcome : outcomes) {
        outcome.reduced = outcome.error.isEmpty();
    }
}

// Runs the transaction again while it loses against another till. A transaction prepared
// ahead that fails before its commit (it may have expired meanwhile) is replaced by a fresh
// one at once.
QCoro::Task<> runWithRetry(FirestoreClient& client, const QList<StockDecrement>& decrements,
                           std::vector<StockOutcome>& outcomes, RetryBackoff backoff,
                           PreparedStock prepared) {
    for (int attempt = 1;; ++attempt) {
        for (StockOutcome& outcome : outcomes) {
            outcome = StockOutcome{outcome.productId};
        }
        std::optional<CloudError> error;
        bool committing = false;
        try {
            co_await attemptOnce(client, decrements, outcomes, prepared, committing);
            co_return;
        } catch (const CloudError& caught) {
            error = caught;
        }
        const bool wasPrepared = !prepared.transaction.isEmpty();
        prepared = PreparedStock();
        if (wasPrepared && !committing) {
            --attempt;
            continue;
        }
        if (error->status() != QLatin1String("ABORTED") || attempt >= kMaxStockAttempts) {
            throw *error;
        }
        const auto delay = backoff.nextDelay();
        saleConsole(QString::fromLatin1("Stock update met another till's, attempt %1 - trying "
                                        "again in %2 ms")
                        .arg(attempt)
                        .arg(delay.count()));
        co_await QCoro::sleepFor(delay);
    }
}

// The service refused the commit for what it holds, so nothing of it was
// applied and a product-by-product run cannot lower a stock twice. A lost
// answer (no connection, timeout) may hide a commit that went through, so it is
// never followed by another write.
bool refusedUnapplied(const CloudError& error) {
    static const QStringList refusals{
        QStringLiteral("PERMISSION_DENIED"), QStringLiteral("NOT_FOUND"),
        QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("FAILED_PRECONDITION")};
    return refusals.contains(error.status());
}

// One decrement per product, units added up, in order of first appearance; ids that cannot
// name a document go to `rejected`.
QList<StockDecrement> mergeDecrements(const QList<StockDecrement>& decrements,
                                      std::vector<StockOutcome>& rejected) {
    QList<StockDecrement> merged;
    for (const StockDecrement& decrement : decrements) {
        if (const QString problem = documentIdProblem(decrement.productId); !problem.isEmpty()) {
            rejected.push_back({decrement.productId, false, {}, {}, problem});
            continue;
        }
        auto it = std::find_if(merged.begin(), merged.end(), [&](const StockDecrement& known) {
            return known.productId == decrement.productId;
        });
        if (it == merged.end()) {
            merged.append(decrement);
        } else {
            it->units += decrement.units;
        }
    }
    return merged;
}

void markFailed(std::vector<StockOutcome>& outcomes, const CloudError& error) {
    for (StockOutcome& outcome : outcomes) {
        outcome = StockOutcome{outcome.productId, false, outcome.before, {}, errorText(error)};
    }
}

// The products of a sale in one transaction. When the shared commit is refused, each product
// is tried alone so one bad product cannot block the others.
QCoro::Task<> lowerTogether(FirestoreClient& client, QList<StockDecrement> sale,
                            std::vector<StockOutcome>& outcomes,
                            std::function<RetryBackoff()> makeBackoff, PreparedStock prepared) {
    std::optional<CloudError> saleError;
    try {
        co_await runWithRetry(client, sale, outcomes, makeBackoff(), prepared);
    } catch (const CloudError& caught) {
        saleError = caught;
    }
    if (!saleError) {
        co_return;
    }
    if (sale.size() == 1 || !refusedUnapplied(*saleError)) {
        markFailed(outcomes, *saleError);
        co_return;
    }
    for (qsizetype i = 0; i < sale.size(); ++i) {
        std::vector<StockOutcome> single = outcomeOf(sale[i].productId);
        std::optional<CloudError> singleError;
        try {
            co_await runWithRetry(client, only(sale[i]), single, makeBackoff(), PreparedStock());
        } catch (const CloudError& caught) {
            singleError = caught;
        }
        if (singleError) {
            markFailed(single, *singleError);
        }
        outcomes[static_cast<size_t>(i)] = single.front();
    }
}
}  // namespace

QCoro::Task<PreparedStock> prepareStock(FirestoreClient& client, QList<StockDecrement> decrements,
                                        bool readNow, QString begun) {
    PreparedStock prepared;
    std::vector<StockOutcome> rejected;
    prepared.read = mergeDecrements(decrements, rejected);
    prepared.transaction = begun;
    bool readFailed = false;
    try {
        if (prepared.transaction.isEmpty()) {
            prepared.transaction = co_await client.beginTransaction();
        }
        if (readNow && !prepared.read.isEmpty()) {
            prepared.documents =
                co_await client.batchGet(keysOf(prepared.read), prepared.transaction);
            prepared.hasReads = true;
        }
    } catch (const CloudError&) {
        readFailed = !prepared.transaction.isEmpty();
    }
    if (readFailed) {
        // A transaction begun long ago may have expired: the stock step starts a fresh one.
        co_await releasePreparedStock(client, std::move(prepared));
        prepared = PreparedStock();
    }
    co_return prepared;
}

QCoro::Task<> releasePreparedStock(FirestoreClient& client, PreparedStock prepared) {
    if (prepared.transaction.isEmpty()) {
        co_return;
    }
    try {
        co_await client.rollback(prepared.transaction);
    } catch (const CloudError&) {
    }
}

QCoro::Task<std::vector<StockOutcome>> decrementStock(FirestoreClient& client,
                                                      QList<StockDecrement> decrements,
                                                      std::function<RetryBackoff()> makeBackoff,
                                                      PreparedStock prepared) {
    if (!makeBackoff) {
        makeBackoff = [] { return RetryBackoff(); };
    }
    std::vector<StockOutcome> rejected;
    const QList<StockDecrement> merged = mergeDecrements(decrements, rejected);
    std::vector<StockOutcome> outcomes;
    for (const StockDecrement& decrement : merged) {
        outcomes.push_back(outcomeOf(decrement.productId).front());
    }
    if (merged.isEmpty()) {
        co_await releasePreparedStock(client, prepared);
    } else {
        co_await lowerTogether(client, merged, outcomes, makeBackoff, prepared);
    }
    outcomes.insert(outcomes.end(), rejected.begin(), rejected.end());
    co_return outcomes;
}
