/*
 * Parks one coroutine handle and resumes it from a single-shot timer, a queued wake or the owner's
 * end, whichever comes first.
 */
#include "platform/owned_wait.h"

#include <utility>

OwnedWait::OwnedWait(QObject* owner) : owner_(owner) {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, owner_, [this] { resume(); });
}

OwnedWait::Awaiter OwnedWait::until(std::optional<std::chrono::milliseconds> delay) {
    if (delay) {
        timer_.start(*delay);
    }
    return Awaiter{*this};
}

void OwnedWait::wake() {
    pending_ = true;
    if (waiting_) {
        QTimer::singleShot(0, owner_, [this] { resume(); });
    }
}

void OwnedWait::end() {
    ended_ = true;
    timer_.stop();
    resume();
}

void OwnedWait::resume() {
    // Empties the slot before resuming, since the coroutine may store a new handle here by waiting
    // again.
    if (const std::coroutine_handle<> waiting = std::exchange(waiting_, {})) {
        waiting.resume();
    }
}
