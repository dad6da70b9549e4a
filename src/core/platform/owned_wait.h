#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <optional>

// A wait inside a coroutine that its owner can end. The waiting coroutine resumes when the
// delay has passed, when wake() is called (from the event loop, not inside the caller), or
// when the owner's destructor calls end(); after end() it must return at once, touching
// nothing of the owner. Unlike a bare timer wait, a coroutine waiting here never outlives
// its owner suspended (its frame would leak).
class OwnedWait {
  public:
    explicit OwnedWait(QObject* owner);

    struct Awaiter {
        OwnedWait& wait;
        bool await_ready() const { return wait.pending_ || wait.ended_; }
        void await_suspend(std::coroutine_handle<> waiting) { wait.waiting_ = waiting; }
        void await_resume() {
            wait.pending_ = false;
            wait.timer_.stop();
        }
    };
    // Waits for wake(), end() or, when given, the delay.
    Awaiter until(std::optional<std::chrono::milliseconds> delay = std::nullopt);
    void wake();
    void end();
    bool ended() const { return ended_; }

  private:
    void resume();

    QObject* owner_;
    QTimer timer_;
    std::coroutine_handle<> waiting_;
    bool pending_ = false;
    bool ended_ = false;
};
