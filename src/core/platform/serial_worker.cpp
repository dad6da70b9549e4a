#include "platform/serial_worker.h"

#include <QPromise>

SerialWorker::SerialWorker() : thread_([this] { run(); }) {}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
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
