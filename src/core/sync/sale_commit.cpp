#include "sync/sale_commit.h"

#include <exception>
#include <vector>

#include "checkout/sale_console.h"
#include "cloud/cloud_error.h"
#include "cloud/document_id.h"
#include "cloud/firestore_client.h"
#include "sale/number_text.h"

namespace {
const QString kOrders = QStringLiteral("order");
const QString kProducts = QStringLiteral("product");
const QString kQuantity = QStringLiteral("quantity");

// One decrement per product, units added up, in order of first appearance; ids that cannot
// name a document are left out with a console line.
QList<StockDecrement> mergedDecrements(const QList<StockDecrement>& decrements) {
    QList<StockDecrement> merged;
    for (const StockDecrement& decrement : decrements) {
        if (const QString problem = documentIdProblem(decrement.productId); !problem.isEmpty()) {
            saleConsoleWarning(QString::fromLatin1("Error reducing stock for item %1: %2")
                                   .arg(decrement.productId, problem));
            continue;
        }
        auto known = std::find_if(merged.begin(), merged.end(), [&](const StockDecrement& seen) {
            return seen.productId == decrement.productId;
        });
        if (known == merged.end()) {
            merged.append(decrement);
        } else {
            known->units += decrement.units;
        }
    }
    return merged;
}

// The stock is all the send reads of a product (with its update time): less to send and
// to parse than whole documents.
QStringList stockOnly() {
    return {kQuantity};
}

QList<DocumentKey> productKeys(const QList<StockDecrement>& decrements) {
    QList<DocumentKey> keys;
    for (const StockDecrement& decrement : decrements) {
        keys.append(DocumentKey{kProducts, decrement.productId});
    }
    return keys;
}

// The new stock, applied only if the product is still as read.
FirestoreWrite stockWrite(const FirestoreDocument& read, const QString& stock) {
    FirestoreFields fields;
    fields.insert(kQuantity, FirestoreValue::string(stock));
    FirestoreWrite write = FirestoreWrite::update(DocumentKey{kProducts, read.id}, fields);
    write.precondition.updateTime = read.updateTime;
    return write;
}

FirestoreWrite orderCreate(const QueuedSale& sale) {
    FirestoreWrite write = FirestoreWrite::set(DocumentKey{kOrders, sale.orderId}, sale.order);
    write.precondition.exists = false;
    return write;
}

QList<CommittedStock> stockOf(const std::vector<FirestoreDocument>& products) {
    QList<CommittedStock> stock;
    for (const FirestoreDocument& product : products) {
        if (const FirestoreValue* quantity = product.field(kQuantity); product.exists && quantity) {
            stock.append({product.id, quantity->textForm()});
        }
    }
    return stock;
}

struct Planned {
    std::vector<FirestoreWrite> writes;
    QList<CommittedStock> stock;
    QStringList lines;  // console lines once the commit is through
};

Planned plan(const QueuedSale& sale, const QList<StockDecrement>& decrements,
             const std::vector<FirestoreDocument>& products) {
    Planned planned;
    planned.writes.push_back(orderCreate(sale));
    for (qsizetype i = 0; i < decrements.size(); ++i) {
        const QString& productId = decrements[i].productId;
        const FirestoreDocument& product = products.at(size_t(i));
        if (!product.exists) {
            saleConsoleWarning(
                QString::fromLatin1("Error reducing stock for item %1: no product document %1")
                    .arg(productId));
            continue;
        }
        const FirestoreValue* stored = product.field(kQuantity);
        const QString before = stored ? stored->textForm() : QStringLiteral("null");
        const std::optional<qint64> stock = sale::readWholeNumber(before);
        if (!stock) {
            saleConsoleWarning(QString::fromLatin1("Error reducing stock for item %1: the stock "
                                                   "text \"%2\" is not a whole number")
                                   .arg(productId, before));
            continue;
        }
        const QString after = QString::number(*stock - decrements[i].units);
        planned.writes.push_back(stockWrite(product, after));
        planned.stock.append({productId, after});
        planned.lines << QString::fromLatin1("Processing item: ") + productId << before << before
                      << QString::fromLatin1("Stock reduced successfully for: ") + productId;
    }
    return planned;
}

// After an earlier commit applied the sale: what the cloud holds now, for the local copy.
// Best effort: without it the next download brings the stock.
QCoro::Task<QList<CommittedStock>> currentStock(FirestoreClient& client,
                                                QList<StockDecrement> decrements) {
    QList<CommittedStock> stock;
    if (decrements.isEmpty()) {
        co_return stock;
    }
    try {
        QList<DocumentKey> keys = productKeys(decrements);
        QString noTransaction;
        QStringList fields = stockOnly();
        stock = stockOf(
            co_await client.batchGet(std::move(keys), std::move(noTransaction), std::move(fields)));
    } catch (const CloudError& error) {
        saleConsoleWarning(QString::fromLatin1("Reading the stock back failed: ") +
                           QString::fromUtf8(error.what()));
    }
    co_return stock;
}
}  // namespace

bool isRefusal(const QString& status) {
    return status == QLatin1String("PERMISSION_DENIED") ||
           status == QLatin1String("INVALID_ARGUMENT") ||
           status == QLatin1String("UNAUTHENTICATED") || status == QLatin1String("OUT_OF_RANGE");
}

QCoro::Task<SaleCommitResult> commitSale(FirestoreClient& client, QueuedSale sale) {
    const QList<StockDecrement> decrements = mergedDecrements(sale.decrements);
    SaleCommitResult result;
    // Read without locks, then commit under preconditions: each stock update applies only if
    // the product is unchanged since the read (its update time), so the commit is exactly
    // what a transaction would commit. Holding no locks, a lost answer blocks no later try
    // and tills selling the same product never wait for each other; a till that lost the race
    // reads again ("FAILED_PRECONDITION" is retried).
    std::vector<FirestoreDocument> products;
    if (!decrements.isEmpty()) {
        // Arguments of co_await calls are locals: GCC 12 destroys temporaries of a co_await
        // expression twice.
        QList<DocumentKey> keys = productKeys(decrements);
        QString noTransaction;
        QStringList fields = stockOnly();
        products =
            co_await client.batchGet(std::move(keys), std::move(noTransaction), std::move(fields));
    }
    Planned planned = plan(sale, decrements, products);
    std::optional<CloudError> failure;
    try {
        co_await client.commit(std::move(planned.writes));
    } catch (const CloudError& error) {
        failure = error;
    }
    if (failure && failure->status() == QLatin1String("ALREADY_EXISTS")) {
        saleConsole(QString::fromLatin1("Order %1 was already stored").arg(sale.orderId));
        result.alreadyStored = true;
        result.stock = co_await currentStock(client, decrements);
        co_return result;
    }
    if (failure) {
        throw *failure;
    }
    for (const QString& line : std::as_const(planned.lines)) {
        saleConsole(line);
    }
    result.stock = planned.stock;
    co_return result;
}
