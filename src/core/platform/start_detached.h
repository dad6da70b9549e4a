#pragma once

#include <qcorotask.h>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <exception>
#include <utility>

namespace detail {
// Awaits `task` to its end and writes a failure to the console instead of letting it escape
// into the event loop. Parameters by value: the frame owns everything it touches.
template <typename T>
QCoro::Task<> runDetached(QCoro::Task<T> task, QPointer<QObject> owner, bool hadOwner,
                          const QLoggingCategory& category, const char* what) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        qCWarning(category).noquote() << what << "failed:" << error.what();
    } catch (...) {
        qCWarning(category).noquote() << what << "failed";
    }
    if (hadOwner && !owner) {
        qCDebug(category).noquote() << what << "ended after its owner was gone";
    }
}
}  // namespace detail

// Starts fire-and-forget work: the one way a coroutine is started without being awaited.
// Its failure is logged under `category` as "<what> failed: <reason>". `owner` is the object
// the work belongs to; work that touches it must check it is still alive after each wait
// (the coroutine itself cannot be cancelled). `what` must be a string literal.
template <typename T>
void startDetached(QCoro::Task<T> task, QObject* owner, const QLoggingCategory& category,
                   const char* what) {
    // The wrapper task runs eagerly up to its first wait and then owns itself.
    auto running = detail::runDetached(std::move(task), QPointer<QObject>(owner), owner != nullptr,
                                       category, what);
    Q_UNUSED(running);
}
