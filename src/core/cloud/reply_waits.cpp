#include "cloud/reply_waits.h"

#include <QNetworkReply>
#include <QPointer>
#include <algorithm>
#include <utility>

bool ReplyWaits::Awaiter::await_ready() {
    if (waits_.ended_) {
        waiter_.cancelled = true;
        return true;
    }
    return waiter_.reply && waiter_.reply->isFinished();
}

void ReplyWaits::Awaiter::await_suspend(std::coroutine_handle<> handle) {
    waiter_.handle = handle;
    waits_.waiting_.push_back(&waiter_);
    if (!waiter_.reply) {
        return;
    }
    // Queued on the owner: an owner destroyed first drops the call with it.
    ReplyWaits* waits = &waits_;
    Waiter* waiter = &waiter_;
    waiter_.finished = QObject::connect(
        waiter_.reply, &QNetworkReply::finished, &waits_.owner_,
        [waits, waiter] {
            if (std::erase(waits->waiting_, waiter) > 0) {
                std::exchange(waiter->handle, {}).resume();
            }
        },
        Qt::QueuedConnection);
}

void ReplyWaits::Awaiter::await_resume() {
    QObject::disconnect(waiter_.finished);
}

void ReplyWaits::end() {
    ended_ = true;
    while (!waiting_.empty()) {
        Waiter* waiter = waiting_.front();
        waiting_.erase(waiting_.begin());
        QObject::disconnect(waiter->finished);
        waiter->cancelled = true;
        std::exchange(waiter->handle, {}).resume();
    }
}

void ReplyWaits::resumeWithoutReply() {
    std::vector<Waiter*> ready;
    std::copy_if(waiting_.begin(), waiting_.end(), std::back_inserter(ready),
                 [](const Waiter* waiter) { return !waiter->reply; });
    // Each is taken from the list just before it resumes, so one that the owner's end has
    // cancelled meanwhile is not resumed twice.
    const QPointer<QObject> alive(&owner_);
    for (Waiter* waiter : ready) {
        if (!alive) {
            return;
        }
        if (std::erase(waiting_, waiter) > 0) {
            std::exchange(waiter->handle, {}).resume();
        }
    }
}
