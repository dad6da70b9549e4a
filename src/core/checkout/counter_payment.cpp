/*
 * Mirrors one payment session at a time and announces changes to its cash text, its change and its
 * lifetime. When the session's checkout reports the local save, the amounts are copied into
 * lastPaid_ and the session is let go. Later news of that sale from the queue is not followed.
 */
#include "checkout/counter_payment.h"

#include "checkout/cash_amount.h"
#include "checkout/payment_session.h"
#include "platform/clock.h"

CounterPayment::CounterPayment(const Clock& clock) : clock_(clock) {}

void CounterPayment::follow(const std::shared_ptr<PaymentSession>& session) {
    stopFollowing();
    if (!session) {
        update();
        return;
    }
    // A plain pointer, so that following does not keep the session alive after its dialog.
    PaymentSession* followed = session.get();
    session_ = followed;
    connect(&followed->cashText, &ObservableSignal::changed, this, &CounterPayment::update);
    connect(&followed->change, &ObservableSignal::changed, this, &CounterPayment::update);
    connect(followed, &QObject::destroyed, this, [this] {
        session_.clear();
        update();
    });
    connect(&followed->checkout(), &Checkout::stageChanged, this,
            [this, followed](Checkout::Stage stage) {
                if (stage != Checkout::Stage::SavedLocally || session_ != followed) {
                    return;
                }
                lastPaid_ = Paid{followed->total(), readCashAmount(followed->cashText.value()),
                                 followed->change.value(), clock_.now()};
                stopFollowing();
                update();
            });
    update();
}

void CounterPayment::stopFollowing() {
    if (PaymentSession* followed = session_.data()) {
        // The signals come from four separate objects, so each needs its own disconnect; a
        // connection left behind would let an old session clear or announce over the new one.
        disconnect(followed, nullptr, this, nullptr);
        disconnect(&followed->cashText, nullptr, this, nullptr);
        disconnect(&followed->change, nullptr, this, nullptr);
        disconnect(&followed->checkout(), nullptr, this, nullptr);
    }
    session_.clear();
}
