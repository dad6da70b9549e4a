#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <chrono>
#include <coroutine>

#include "cloud/retry_backoff.h"
#include "platform/owned_wait.h"
#include "storage/queued_sale.h"

class FirestoreClient;
class LocalDatabase;
class SaleQueueStatus;

// Sends the sales of the local database to the cloud, one after another in the order they
// were made, each as one atomic commit (see commitSale). A failure that may pass (no
// connection, no answer in time, contention, a server error) is retried after the backoff,
// for as long as the till runs and again at every start; a sale the database refuses for
// good stays in the queue, marked refused with its reason, until the cashier retries it.
// Nothing is ever dropped. Every change is shown on the status holder.
class SaleQueue : public QObject {
    Q_OBJECT
  public:
    // Waits start at 1 s and grow up to 30 s between attempts.
    static BackoffTiming defaultTiming();

    SaleQueue(LocalDatabase& database, FirestoreClient& client, SaleQueueStatus& status,
              BackoffTiming timing = defaultTiming(), QObject* parent = nullptr);
    ~SaleQueue() override;

    // Starts sending what the database holds; later sales are picked up by saleSaved().
    void start();
    // The sale `orderId` was just saved to the database: show it and send it.
    void saleSaved(const QString& orderId);
    // Puts a refused sale back in line.
    void retry(const QString& orderId);
    // The till is linked to `storeId` (again): that store's refused sales go back in line and
    // every waiting sale is tried now. A sale refused because its link was gone can go now.
    void linkedTo(const QString& storeId);
    // Resolves once no sale waits any more (refused ones do not count), or after `timeout`;
    // true when none waits, false also when the queue goes away meanwhile. One caller at a
    // time.
    QCoro::Task<bool> drained(std::chrono::milliseconds timeout);
    // Shows the database's whole queue on the status holder (each later change is shown on
    // its own).
    void refreshStatus();

  Q_SIGNALS:
    // The cloud holds the sale and its stock; `stock` is what it now holds for the products.
    void saleSent(const QString& orderId, const QList<CommittedStock>& stock);
    // The same stock, said just before the sale leaves the waiting ones: whoever shows the
    // stock less the waiting units takes the new stock and the lower count together.
    void stockCommitted(const QList<CommittedStock>& stock);
    void saleRefused(const QString& orderId, const QString& reason);
    // Nothing waits any more.
    void idle();

  private:
    QCoro::Task<> run();
    // Sends the first waiting sale, or waits for one; false when the queue is going away.
    QCoro::Task<bool> sendNext();
    // Wakes the sender when it waits for work or for its next try.
    void wake();
    // Shows whether the queue is sending and whether the cloud was out of reach.
    void showActivity();
    // The sold products' stock as the cloud last sent or committed it, with its versions:
    // what the send commits from without reading first.
    QList<CommittedStock> knownStock(const QueuedSale& sale) const;

    LocalDatabase& database_;
    FirestoreClient& client_;
    SaleQueueStatus& status_;
    RetryBackoff backoff_;
    bool running_ = false;
    bool stopping_ = false;
    bool sending_ = false;
    bool offline_ = false;
    // What the sender waits on, idle or between tries; ended with the queue.
    OwnedWait waiting_{this};
    // What drained() waits on: woken when the sender finds nothing left; ended with the queue.
    OwnedWait drainWait_{this};
};
