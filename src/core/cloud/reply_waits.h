#pragma once

#include <QMetaObject>
#include <QObject>
#include <coroutine>
#include <vector>

class QNetworkReply;

// Coroutines suspended on one of our cloud clients, each until a network reply has finished or,
// without a reply, until the client resumes them itself. They resume from the event loop, never
// inside the signal that ended their wait; or at once, cancelled, when the client ends the list
// from its destructor, so no caller stays suspended for ever with its frame never freed. (QCoro's
// wait on a reply resumes through a queued call on the reply, which is dropped when the reply goes
// with its client: its caller would wait for ever.)
class ReplyWaits {
  public:
    // One suspended caller; a local of its coroutine.
    struct Waiter {
        // Null: the caller waits until resumeWithoutReply().
        QNetworkReply* reply = nullptr;
        // Set when the wait ended because the list did: nothing of the client may be touched
        // that its end has already destroyed.
        bool cancelled = false;

      private:
        friend class ReplyWaits;
        std::coroutine_handle<> handle;
        QMetaObject::Connection finished;
    };

    class Awaiter {
      public:
        Awaiter(ReplyWaits& waits, Waiter& waiter) : waits_(waits), waiter_(waiter) {}
        bool await_ready();
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume();

      private:
        ReplyWaits& waits_;
        Waiter& waiter_;
    };

    // `owner` carries the queued resumptions, so that they go with it.
    explicit ReplyWaits(QObject& owner) : owner_(owner) {}
    // Ends the callers still waiting (their owner should have done so before its members went).
    ~ReplyWaits() { end(); }
    ReplyWaits(const ReplyWaits&) = delete;
    ReplyWaits& operator=(const ReplyWaits&) = delete;

    Awaiter wait(Waiter& waiter) { return Awaiter(*this, waiter); }
    // Callers suspended now.
    int size() const { return static_cast<int>(waiting_.size()); }
    bool ended() const { return ended_; }
    // Resumes every caller still waiting, oldest first, with `cancelled` set; a reply that
    // finishes later is ignored, and any wait from then on is cancelled without suspending.
    void end();
    // Resumes the callers waiting without a reply, oldest first, one at a time: a caller may
    // destroy the owner meanwhile, whose end then cancels those left.
    void resumeWithoutReply();

  private:
    QObject& owner_;
    std::vector<Waiter*> waiting_;
    bool ended_ = false;
};
