#include "platform/serial_worker.h"

#include <QPromise>

// The thread starts with the first job: a till that writes nothing at start-up (most) makes
// none while its first screen is built.
SerialWorker::SerialWorker() = default;

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

QFuture<void> SerialWorker::post(std::function<void()> job) {
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> future = promise->future();
    promise->start();
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back([job = std::move(job), promise] {
            job();
            promise->finish();
        });
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        }
    }
    wake_.notify_one();
    return future;
}

void SerialWorker::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;  // stopping, and everything queued is done
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}
