#include "cloud/listen_stream.h"

// The Listen stream as the UI thread sees it: what the transport hands over from its own
// threads is delivered here, in order.

#include <QMetaObject>
#include <mutex>
#include <vector>

// What the transport's threads hand over; `mutex` guards all of it. It outlives the stream
// when a cancelled call ends late: the receiver is cleared first, so nothing is posted then.
class ListenStream::Inbox final : public ListenCallSink {
  public:
    explicit Inbox(ListenStream* receiver) : receiver_(receiver) {}

    void received(ListenEvent event) override {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(event));
        postDeliveryLocked();
    }

    void closed(const QString& status, const QString& message) override {
        std::lock_guard lock(mutex_);
        if (receiver_ == nullptr) {
            return;
        }
        // Queued after any pending delivery, so every answer comes before the end.
        postDeliveryLocked();
        ListenStream* target = receiver_;
        QMetaObject::invokeMethod(
            target, [target, status, message] { Q_EMIT target->closed(status, message); },
            Qt::QueuedConnection);
    }

    // The receiver's thread.
    std::vector<ListenEvent> take() {
        std::lock_guard lock(mutex_);
        deliveryPosted_ = false;
        return std::exchange(pending_, {});
    }

    void forgetReceiver() {
        std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }

  private:
    // Queues `deliver` on the receiver's thread unless one is already queued. Locked.
    void postDeliveryLocked() {
        if (receiver_ == nullptr || deliveryPosted_) {
            return;
        }
        deliveryPosted_ = true;
        ListenStream* target = receiver_;
        QMetaObject::invokeMethod(
            target, [target] { target->deliver(); }, Qt::QueuedConnection);
    }

    std::mutex mutex_;
    ListenStream* receiver_;
    std::vector<ListenEvent> pending_;
    bool deliveryPosted_ = false;
};

ListenStream::ListenStream(ListenTransport& transport, const FirestoreConfig& config,
                           const CallMetadata& extraMetadata, QObject* parent)
    : QObject(parent), inbox_(std::make_shared<Inbox>(this)) {
    call_ = transport.open(config, extraMetadata, inbox_);
}

ListenStream::~ListenStream() {
    // Nothing reaches this object once it is going; then the call is cancelled.
    inbox_->forgetReceiver();
    call_.reset();
}

void ListenStream::addTarget(const ListenTarget& target) {
    call_->addTarget(target);
}

void ListenStream::removeTarget(int targetId) {
    call_->removeTarget(targetId);
}

void ListenStream::deliver() {
    std::vector<ListenEvent> events = inbox_->take();
    if (events.empty()) {
        return;
    }
    QList<ListenEvent> batch;
    batch.reserve(qsizetype(events.size()));
    for (ListenEvent& event : events) {
        batch.append(std::move(event));
    }
    Q_EMIT received(batch);
}
