#include "sync/sale_commit.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "cloud/cloud_error.h"
#include "cloud/document_id.h"
#include "cloud/firestore_client.h"
#include "sale/number_text.h"
#include "sale/sale_console.h"

namespace {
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

// A sold product's stock as a commit is planned from: read just now, or kept from the
// download, a live update or this till's last commit. `updateTime` is the version of the
// product that `quantity` belongs to.
struct ProductStock {
    QString productId;
    bool exists = false;
    QString quantity;  // its text form; "null" when the field is missing
    QString updateTime;
};

// The new stock, applied only if the product is still the version planned from.
FirestoreWrite stockWrite(const ProductStock& product, const QString& stock) {
    FirestoreFields fields;
    fields.insert(kQuantity, FirestoreValue::string(stock));
    FirestoreWrite write =
        FirestoreWrite::update(DocumentKey{kProducts, product.productId}, fields);
    write.precondition.updateTime = product.updateTime;
    return write;
}

// The sale's order (or the return's document) under its own id, only if it is not stored yet.
FirestoreWrite orderCreate(const QueuedSale& sale) {
    FirestoreWrite write =
        FirestoreWrite::set(DocumentKey{sale.collection, sale.orderId}, sale.order);
    write.precondition.exists = false;
    return write;
}

QString quantityText(const FirestoreDocument& product) {
    const FirestoreValue* quantity = product.field(kQuantity);
    return quantity ? quantity->textForm() : QStringLiteral("null");
}

// The products as read, in the order asked for.
QList<ProductStock> stockOf(const std::vector<FirestoreDocument>& products) {
    QList<ProductStock> stock;
    for (const FirestoreDocument& product : products) {
        stock.append({product.id, product.exists, quantityText(product), product.updateTime});
    }
    return stock;
}

QList<CommittedStock> committedStockOf(const std::vector<FirestoreDocument>& products) {
    QList<CommittedStock> stock;
    for (const FirestoreDocument& product : products) {
        if (const FirestoreValue* quantity = product.field(kQuantity); product.exists && quantity) {
            stock.append({product.id, quantity->textForm(), product.updateTime});
        }
    }
    return stock;
}

// Every sold product's stock as the till knows it, when it knows each one's version and its
// stock there is a whole number; otherwise nothing, and the send reads them first (a product
// it would leave out must be seen as the cloud holds it now: its write carries no condition).
std::optional<QList<ProductStock>> knownStock(const QList<StockDecrement>& decrements,
                                              const QList<CommittedStock>& known) {
    QList<ProductStock> stock;
    for (const StockDecrement& decrement : decrements) {
        const auto kept = std::find_if(known.begin(), known.end(), [&](const CommittedStock& k) {
            return k.productId == decrement.productId;
        });
        if (kept == known.end() || kept->updateTime.isEmpty() ||
            !sale::readWholeNumber(kept->quantity)) {
            return std::nullopt;
        }
        stock.append({kept->productId, true, kept->quantity, kept->updateTime});
    }
    return stock;
}

struct Planned {
    std::vector<FirestoreWrite> writes;
    QList<CommittedStock> stock;
    QStringList lines;  // console lines once the commit is through
};

Planned plan(const QueuedSale& sale, const QList<StockDecrement>& decrements,
             const QList<ProductStock>& products) {
    Planned planned;
    planned.writes.push_back(orderCreate(sale));
    for (qsizetype i = 0; i < decrements.size(); ++i) {
        const QString& productId = decrements[i].productId;
        const ProductStock& product = products.at(i);
        if (!product.exists) {
            saleConsoleWarning(
                QString::fromLatin1("Error reducing stock for item %1: no product document %1")
                    .arg(productId));
            continue;
        }
        const QString& before = product.quantity;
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
        stock = committedStockOf(
            co_await client.batchGet(std::move(keys), std::move(noTransaction), std::move(fields)));
    } catch (const CloudError& error) {
        saleConsoleWarning(QString::fromLatin1("Reading the stock back failed: ") +
                           QString::fromUtf8(error.what()));
    }
    co_return stock;
}

// The sold products' stock as the cloud holds it now.
QCoro::Task<QList<ProductStock>> readStock(FirestoreClient& client,
                                           QList<StockDecrement> decrements) {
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
    co_return stockOf(products);
}

// One commit of the order and the stock planned from `products`; throws what the commit
// failed with, except "ALREADY_EXISTS" (an earlier commit applied the sale).
QCoro::Task<SaleCommitResult> commitFrom(FirestoreClient& client, QueuedSale sale,
                                         QList<StockDecrement> decrements,
                                         QList<ProductStock> products) {
    Planned planned = plan(sale, decrements, products);
    SaleCommitResult result;
    std::optional<CloudError> failure;
    std::vector<QString> updateTimes;
    try {
        updateTimes = co_await client.commitForUpdateTimes(std::move(planned.writes));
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
    // The stock writes follow the order's create, in the planned order.
    for (qsizetype i = 0; i < planned.stock.size(); ++i) {
        if (size_t(i) + 1 < updateTimes.size()) {
            planned.stock[i].updateTime = updateTimes[size_t(i) + 1];
        }
    }
    result.stock = planned.stock;
    co_return result;
}

// The commit under the till's versions was turned down: a product changed or went since.
bool productChanged(const CloudError& error) {
    return error.status() == QLatin1String("FAILED_PRECONDITION") ||
           error.status() == QLatin1String("NOT_FOUND");
}
}  // namespace

bool isRefusal(const QString& status) {
    return status == QLatin1String("PERMISSION_DENIED") ||
           status == QLatin1String("INVALID_ARGUMENT") ||
           status == QLatin1String("UNAUTHENTICATED") || status == QLatin1String("OUT_OF_RANGE");
}

QCoro::Task<SaleCommitResult> commitSale(FirestoreClient& client, QueuedSale sale,
                                         QList<CommittedStock> known) {
    const QList<StockDecrement> decrements = mergedDecrements(sale.decrements);
    // No locks are held: each stock update applies only if the product is still the version
    // its stock was planned from (its update time), so the commit is exactly what a
    // transaction would commit. A lost answer blocks no later try, and tills selling the same
    // product never wait for each other.
    if (std::optional<QList<ProductStock>> kept = knownStock(decrements, known)) {
        // The usual case: the till holds each product as the cloud last sent or committed it.
        std::optional<SaleCommitResult> sent;
        try {
            sent = co_await commitFrom(client, sale, decrements, std::move(*kept));
        } catch (const CloudError& error) {
            if (!productChanged(error)) {
                throw;
            }
        }
        if (sent) {
            co_return std::move(*sent);
        }
    }
    // Read what the cloud holds now; a till that loses a race here fails with
    // "FAILED_PRECONDITION", and the queue tries again.
    QList<ProductStock> read = co_await readStock(client, decrements);
    co_return co_await commitFrom(client, std::move(sale), decrements, std::move(read));
}
