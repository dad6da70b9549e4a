#include "sync/sale_queue.h"

#include <QPointer>
#include <QTimer>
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

std::optional<QueuedSale> firstWaiting(const std::vector<QueuedSale>& unsent) {
    for (const QueuedSale& sale : unsent) {
        if (sale.state == QueuedSale::State::Waiting) {
            return sale;
        }
    }
    return std::nullopt;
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
    if (running_) {
        wake();
        return;
    }
    running_ = true;
    startDetached(run(), this, lcSync(), "sending the sale queue");
}

void SaleQueue::saleSaved() {
    // A running sender takes it at once; the indicator says so rather than "offline".
    sending_ = running_ && !offline_;
    refreshStatus();
    wake();
}

void SaleQueue::retry(const QString& orderId) {
    database_.markWaiting(orderId);
    qCInfo(lcSync).noquote() << "Sale" << orderId << "is sent again on request";
    saleSaved();
}

void SaleQueue::linkedTo(const QString& storeId) {
    int again = 0;
    for (const QueuedSale& sale : database_.unsentSales()) {
        if (sale.state == QueuedSale::State::Refused &&
            sale.order.value(QStringLiteral("storeId")).textForm() == storeId) {
            database_.markWaiting(sale.orderId);
            ++again;
        }
    }
    if (again > 0) {
        qCInfo(lcSync) << again << "refused sales of this store are sent again";
    }
    backoff_.reset();
    saleSaved();
}

void SaleQueue::refreshStatus() {
    status_.show(database_.unsentSales(), sending_, offline_);
}

QCoro::Task<bool> SaleQueue::drained(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The sender wakes this wait each time it finds nothing left to send.
    while (firstWaiting(database_.unsentSales())) {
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
        std::optional<QString> storageFailure;
        try {
            if (!co_await sendNext()) {
                co_return;
            }
        } catch (const StorageError& error) {
            storageFailure = QString::fromUtf8(error.what());
        }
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
    std::optional<QueuedSale> next = firstWaiting(database_.unsentSales());
    if (!next) {
        sending_ = false;
        refreshStatus();
        Q_EMIT idle();
        drainWait_.wake();
        co_await waiting_.until();
        co_return !stopping_;
    }
    sending_ = true;
    refreshStatus();
    QList<CommittedStock> known = knownStock(*next);
    std::optional<CloudError> failure;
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
        database_.markSent(next->orderId, result.stock);
        offline_ = false;
        backoff_.reset();
        qCInfo(lcSync).noquote() << "Sale" << next->orderId << "is in the cloud";
        Q_EMIT stockCommitted(result.stock);
        refreshStatus();
        Q_EMIT saleSent(next->orderId, result.stock);
        co_return true;
    }
    if (isRefusal(failure->status())) {
        const QString reason = QString::fromUtf8(failure->what());
        database_.markRefused(next->orderId, reason);
        qCWarning(lcSync).noquote() << "The cloud refused sale" << next->orderId << ":" << reason;
        refreshStatus();
        Q_EMIT saleRefused(next->orderId, reason);
        co_return true;
    }
    offline_ = unreachable(*failure);
    const std::chrono::milliseconds delay = backoff_.nextDelay();
    qCInfo(lcSync).noquote() << "Sending sale" << next->orderId << "failed:" << failure->what()
                             << "- trying again in" << delay.count() << "ms";
    refreshStatus();
    // A new sale cuts the wait short: the cashier is there, the network may be too.
    co_await waiting_.until(delay);
    co_return !stopping_;
}
