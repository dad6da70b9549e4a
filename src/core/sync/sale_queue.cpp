#include "sync/sale_queue.h"

#include <qcorofuture.h>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

#include "cloud/cloud_error.h"
#include "logging.h"
#include "platform/start_detached.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "sync/sale_commit.h"
#include "sync/sale_queue_status.h"

namespace {
// The request did not reach the cloud or its answer did not come back.
bool unreachable(const CloudError& error) {
    return error.httpCode() == 0 || error.status() == QLatin1String("UNAVAILABLE") ||
           error.status() == QLatin1String("DEADLINE_EXCEEDED");
}

// A queue entry decoded, or why it does not decode.
struct Decoded {
    std::optional<QueuedSale> sale;
    QString failure;
};

// Decodes on a worker thread: a large order's document is no work for the screen's thread.
QFuture<Decoded> decodedOffScreen(StoredSaleRow row) {
    return QtConcurrent::run([row = std::move(row)] {
        try {
            return Decoded{row.decode(), {}};
        } catch (const CloudError& error) {
            return Decoded{std::nullopt,
                           QStringLiteral("the sale stored on this computer is damaged (%1)")
                               .arg(QString::fromUtf8(error.what()))};
        }
    });
}
}  // namespace

BackoffTiming SaleQueue::defaultTiming() {
    return BackoffTiming{std::chrono::milliseconds(1000), std::chrono::milliseconds(30000)};
}

SaleQueue::SaleQueue(LocalDatabase& database, FirestoreClient& client, SaleQueueStatus& status,
                     BackoffTiming timing, QObject* parent)
    : QObject(parent), database_(database), client_(client), status_(status), backoff_(timing) {
    connect(&status_, &SaleQueueStatus::retryRequested, this, &SaleQueue::retry);
}

SaleQueue::~SaleQueue() {
    // A sender waiting for work ends now; one waiting for the cloud or the backoff ends
    // when it resumes and finds the queue gone.
    stopping_ = true;
    waiting_.end();
    drainWait_.end();
}

void SaleQueue::wake() {
    waiting_.wake();
}

void SaleQueue::start() {
    refreshStatus();
    // A second start only wakes the sender: two loops would pick the same first waiting sale.
    if (running_) {
        wake();
        return;
    }
    running_ = true;
    startDetached(run(), this, lcSync(), "sending the sale queue");
}

void SaleQueue::showActivity() {
    status_.setActivity(sending_, offline_);
}

void SaleQueue::saleSaved(const QString& orderId) {
    if (const std::optional<UnsentSale> sale = database_.unsentSummary(orderId)) {
        status_.added(*sale);
    }
    // A running sender takes it at once; the indicator says so rather than "offline".
    sending_ = running_ && !offline_;
    showActivity();
    wake();
}

void SaleQueue::retry(const QString& orderId) {
    database_.markWaiting(orderId);
    status_.waitingAgain(orderId);
    qCInfo(lcSync).noquote() << "Sale" << orderId << "is sent again on request";
    sending_ = running_ && !offline_;
    showActivity();
    wake();
}

void SaleQueue::linkedTo(const QString& storeId) {
    const int again = database_.markRefusedWaiting(storeId);
    if (again > 0) {
        qCInfo(lcSync) << again << "refused sales of this store are sent again";
    }
    backoff_.reset();
    sending_ = running_ && !offline_;
    refreshStatus();
    wake();
}

void SaleQueue::refreshStatus() {
    status_.show(database_.unsentSummaries(), sending_, offline_);
}

QCoro::Task<bool> SaleQueue::drained(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The sender wakes this wait each time it finds nothing left to send.
    while (database_.hasWaitingSale()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            co_return false;
        }
        co_await drainWait_.until(left);
        if (drainWait_.ended()) {
            co_return false;  // the queue is going away
        }
    }
    co_return true;
}

QCoro::Task<> SaleQueue::run() {
    QPointer<SaleQueue> self(this);
    while (!stopping_) {
        // Carried out of the handler because C++ allows no co_await inside a catch block.
        std::optional<QString> storageFailure;
        try {
            if (!co_await sendNext()) {
                co_return;
            }
        } catch (const StorageError& error) {
            storageFailure = QString::fromUtf8(error.what());
        }
        // The pointer is tested first, since stopping_ is a member and can't be read once the
        // queue is gone.
        if (!self || stopping_) {
            co_return;
        }
        if (storageFailure) {
            // The sale stays where it is; the disk may come back (space freed, ...).
            const std::chrono::milliseconds delay = backoff_.nextDelay();
            qCWarning(lcSync).noquote() << "The local database failed:" << *storageFailure
                                        << "- trying again in" << delay.count() << "ms";
            co_await waiting_.until(delay);
            if (stopping_) {
                co_return;
            }
        }
    }
}

QList<CommittedStock> SaleQueue::knownStock(const QueuedSale& sale) const {
    QStringList productIds;
    for (const StockDecrement& decrement : sale.decrements) {
        productIds.append(decrement.productId);
    }
    try {
        // The list may lack some products: commitSale() commits from it only when it covers every
        // sold product with an update time and a whole-number stock, and otherwise reads the stock
        // first.
        return database_.cloudStock(productIds);
    } catch (const CloudError& error) {
        // A stored product the till cannot read: the send reads the stock from the cloud.
        qCWarning(lcSync).noquote()
            << "The stored stock of a sold product is unreadable:" << error.message();
        return {};
    }
}

QCoro::Task<bool> SaleQueue::sendNext() {
    QPointer<SaleQueue> self(this);
    std::optional<StoredSaleRow> row = database_.nextWaitingSale();
    if (!row) {
        sending_ = false;
        showActivity();
        Q_EMIT idle();
        drainWait_.wake();
        co_await waiting_.until();
        co_return !stopping_;
    }
    sending_ = true;
    showActivity();
    const QString orderId = row->orderId;
    QFuture<Decoded> decoding = decodedOffScreen(*row);
    Decoded decoded = co_await decoding;
    if (!self || stopping_) {
        co_return false;
    }
    if (!decoded.sale) {
        // A queue entry this program cannot read is refused, not retried for ever.
        database_.markRefused(orderId, decoded.failure);
        status_.refused(orderId, decoded.failure);
        qCWarning(lcSync).noquote()
            << "Queued sale" << orderId << "is unreadable:" << decoded.failure;
        Q_EMIT saleRefused(orderId, decoded.failure);
        co_return true;
    }
    std::optional<QueuedSale> next = std::move(decoded.sale);
    std::optional<CloudError> failure;
    QList<CommittedStock> known = knownStock(*next);
    SaleCommitResult result;
    try {
        result = co_await commitSale(client_, *next, std::move(known));
    } catch (const CloudError& error) {
        failure = error;
    }
    if (!self || stopping_) {
        co_return false;
    }
    if (!failure) {
        // Marked on the database's worker connection: the screen's thread does not wait for
        // the disk. The next sale goes only after it, so the marks keep the sales' order.
        const std::optional<StorageError> unmarked =
            co_await database_.markSentOffScreen(next->orderId, result.stock);
        if (!self || stopping_) {
            co_return false;
        }
        if (unmarked) {
            // Sent again after the backoff: the cloud finds it stored and the mark follows.
            throw *unmarked;
        }
        offline_ = false;
        backoff_.reset();
        qCInfo(lcSync).noquote() << "Sale" << next->orderId << "is in the cloud";
        // The new stock first, then the sale leaves the waiting count: both land together.
        Q_EMIT stockCommitted(result.stock);
        status_.sent(next->orderId);
        showActivity();
        Q_EMIT saleSent(next->orderId, result.stock);
        co_return true;
    }
    if (isRefusal(failure->status())) {
        const QString reason = QString::fromUtf8(failure->what());
        database_.markRefused(next->orderId, reason);
        status_.refused(next->orderId, reason);
        qCWarning(lcSync).noquote() << "The cloud refused sale" << next->orderId << ":" << reason;
        Q_EMIT saleRefused(next->orderId, reason);
        co_return true;
    }
    offline_ = unreachable(*failure);
    const std::chrono::milliseconds delay = backoff_.nextDelay();
    qCInfo(lcSync).noquote() << "Sending sale" << next->orderId << "failed:" << failure->what()
                             << "- trying again in" << delay.count() << "ms";
    showActivity();
    // A new sale cuts the wait short: the cashier is there, the network may be too.
    co_await waiting_.until(delay);
    co_return !stopping_;
}
