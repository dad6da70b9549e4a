/*
 * Lets a coroutine wait, within a time limit, for something that may already have happened.
 */
#include "platform/signal_latch.h"

#include <qcorosignal.h>

void SignalLatch::open() {
    if (!open_) {
        open_ = true;
        Q_EMIT opened();
    }
}

QCoro::Task<bool> SignalLatch::wait(std::chrono::milliseconds timeout) {
    if (open_) {
        co_return true;
    }
    co_await qCoro(this, &SignalLatch::opened, timeout);
    // Tells the two ways of waking apart: true after open(), false after a timeout.
    co_return open_;
}
