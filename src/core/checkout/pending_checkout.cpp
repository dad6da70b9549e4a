/*
 * Hands each dialog opening a checkout attempt, either the remembered one or a fresh one. An
 * attempt is remembered from started() until it ends completed or attemptFor() finds it unfit for
 * the cart.
 */
#include "checkout/pending_checkout.h"

#include "checkout/document_id.h"
#include "controllers/registry.h"

PendingCheckout& PendingCheckout::current() {
    Registry& registry = Registry::current();
    if (PendingCheckout* known = registry.find<PendingCheckout>()) {
        return *known;
    }
    return registry.put(std::make_shared<PendingCheckout>());
}

std::shared_ptr<CheckoutAttempt> PendingCheckout::attemptFor(const QList<CartItemPtr>& cart) {
    // A sale still running is shared too: the new opening waits for it and is closed by it.
    if (pending_ && pending_->sent && (!pending_->completed || pending_->running) &&
        holdsSameLines(*pending_->sent, cart)) {
        return pending_;
    }
    // The fresh attempt is not stored here; it becomes pending only through started().
    pending_.reset();
    auto attempt = std::make_shared<CheckoutAttempt>();
    attempt->orderId = generateDocumentId();
    return attempt;
}

void PendingCheckout::started(const std::shared_ptr<CheckoutAttempt>& attempt) {
    pending_ = attempt;
}

void PendingCheckout::ended(const std::shared_ptr<CheckoutAttempt>& attempt) {
    // The identity check keeps a late ending from dropping a newer attempt.
    if (pending_ == attempt && attempt->completed) {
        pending_.reset();
    }
    Q_EMIT checkoutEnded();
}
