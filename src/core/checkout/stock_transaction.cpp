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

std::vector<StockOutcome> outcomeOf(const QString& productId) {
    std::vector<StockOutcome> outcomes(1);
    outcomes.front().productId = productId;
    return outcomes;
}

// One attempt: begin, read, write what can be written, commit. Outcomes of
// products that cannot be lowered are final; the others are marked reduced only
// when the commit succeeds.
QCoro::Task<> attemptOnce(FirestoreClient& client, const QList<StockDecrement>& decrements,
                          std::vector<StockOutcome>& outcomes) {
    const QString transaction = co_await client.beginTransaction();
    std::exception_ptr failure;
    try {
        QList<DocumentKey> keys;
        for (const StockDecrement& decrement : decrements) {
            keys.append({kProducts, decrement.productId});
        }
        const std::vector<FirestoreDocument> documents =
            co_await client.batchGet(keys, transaction);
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

// Runs the transaction again while it loses against another till.
QCoro::Task<> runWithRetry(FirestoreClient& client, const QList<StockDecrement>& decrements,
                           std::vector<StockOutcome>& outcomes, RetryBackoff backoff) {
    for (int attempt = 1;; ++attempt) {
        for (StockOutcome& outcome : outcomes) {
            outcome = StockOutcome{outcome.productId};
        }
        std::optional<CloudError> error;
        try {
            co_await attemptOnce(client, decrements, outcomes);
            co_return;
        } catch (const CloudError& caught) {
            error = caught;
        }
        if (error->status() != QLatin1String("ABORTED") || attempt >= RetryBackoff::kMaxAttempts) {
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

void markFailed(std::vector<StockOutcome>& outcomes, const CloudError& error) {
    for (StockOutcome& outcome : outcomes) {
        outcome = StockOutcome{outcome.productId, false, outcome.before, {}, errorText(error)};
    }
}
}  // namespace

QCoro::Task<std::vector<StockOutcome>> decrementStock(FirestoreClient& client,
                                                      QList<StockDecrement> decrements,
                                                      std::function<RetryBackoff()> makeBackoff) {
    if (!makeBackoff) {
        makeBackoff = [] { return RetryBackoff(); };
    }
    // One decrement per product, units added up, in order of first appearance.
    QList<StockDecrement> merged;
    std::vector<StockOutcome> rejected;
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

    std::vector<StockOutcome> outcomes;
    for (const StockDecrement& decrement : merged) {
        outcomes.push_back({decrement.productId});
    }
    std::optional<CloudError> groupError;
    if (!merged.isEmpty()) {
        try {
            co_await runWithRetry(client, merged, outcomes, makeBackoff());
        } catch (const CloudError& caught) {
            groupError = caught;
        }
    }
    if (groupError && (merged.size() == 1 || !refusedUnapplied(*groupError))) {
        markFailed(outcomes, *groupError);
    } else if (groupError) {
        // Something in the shared commit was refused: find out product by product.
        for (qsizetype i = 0; i < merged.size(); ++i) {
            std::vector<StockOutcome> single = outcomeOf(merged[i].productId);
            std::optional<CloudError> singleError;
            try {
                co_await runWithRetry(client, only(merged[i]), single, makeBackoff());
            } catch (const CloudError& caught) {
                singleError = caught;
            }
            if (singleError) {
                markFailed(single, *singleError);
            }
            outcomes[static_cast<size_t>(i)] = single.front();
        }
    }
    outcomes.insert(outcomes.end(), rejected.begin(), rejected.end());
    co_return outcomes;
}
