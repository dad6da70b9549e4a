/*
 * Queues closures and runs them on one lazily started thread. checkpoint() and run() both wrap
 * their work in a closure for give(), and work() takes it from the front of the queue. mutex_
 * guards the queue and both flags, while changed_ wakes the worker as well as waitForIdle().
 */
#include "storage/database_worker.h"

#include <QPromise>

#include "logging.h"

DatabaseWorker::DatabaseWorker(QString path) : path_(std::move(path)) {}

DatabaseWorker::~DatabaseWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

SqliteConnection& DatabaseWorker::connection() {
    // Opened inside the first job, so a StorageError from opening is handled by that job's own
    // catch; a later job tries again.
    if (!connection_) {
        connection_ = std::make_unique<SqliteConnection>(path_, /*create*/ false);
        // Its writes and checkpoints on the disk before they return, as the main connection's.
        connection_->exec("PRAGMA synchronous = FULL");
    }
    return *connection_;
}

void DatabaseWorker::give(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { work(); });
        }
    }
    changed_.notify_all();
}

void DatabaseWorker::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Stopping alone does not end the loop: jobs still queued run first.
        if (jobs_.empty()) {
            return;  // stopping, with nothing left to do
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Set under the same lock as the pop, or waitForIdle() could see an empty queue while this
        // job still runs.
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void DatabaseWorker::checkpoint() {
    if (checkpointWaiting_.exchange(true)) {
        return;  // the one waiting copies this sale too
    }
    give([this] {
        // Cleared before the copy starts, so a sale committed during it queues another checkpoint.
        checkpointWaiting_ = false;
        try {
            connection().exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const StorageError& error) {
            // The sale stays in the journal, durable there; the next checkpoint takes it.
            qCWarning(lcStorage).noquote()
                << "Copying the journal into the local database failed:" << error.what();
        }
    });
}

QFuture<std::optional<StorageError>> DatabaseWorker::run(
    std::function<void(SqliteConnection&)> job) {
    // Shared because std::function needs a copyable closure and QPromise can only be moved.
    auto promise = std::make_shared<QPromise<std::optional<StorageError>>>();
    QFuture<std::optional<StorageError>> future = promise->future();
    promise->start();
    give([this, promise, job = std::move(job)] {
        std::optional<StorageError> failure;
        try {
            job(connection());
        } catch (const StorageError& error) {
            failure = error;
        }
        promise->addResult(std::move(failure));
        promise->finish();
    });
    return future;
}

void DatabaseWorker::waitForIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}
