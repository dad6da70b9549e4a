#pragma once

#include <QList>
#include <QObject>
#include <memory>

#include "checkout/checkout_attempt.h"
#include "models/cart_item_model.h"

// The checkout attempt of a payment dialog whose sale has not gone through, kept beyond its
// dialog. A dismissed dialog whose confirmation failed may still have stored its order (only
// the answer was lost); the next opening for a cart that holds exactly the lines and units of
// that attempt takes the attempt over (its order id, number and time), so a confirmation
// there cannot store the sale a second time. A changed cart starts a new attempt.
class PendingCheckout : public QObject {
    Q_OBJECT
  public:
    // The one of the current registry, made on first use.
    static PendingCheckout& current();

    // The attempt for a new opening of the dialog for `cart`: the pending one while the
    // cart still holds its lines, else a new one with an id of its own.
    std::shared_ptr<CheckoutAttempt> attemptFor(const QList<CartItemPtr>& cart);
    // A confirmation starts the checkout of `attempt`.
    void started(const std::shared_ptr<CheckoutAttempt>& attempt);
    // The checkout of `attempt` has ended; a completed sale is forgotten.
    void ended(const std::shared_ptr<CheckoutAttempt>& attempt);

  Q_SIGNALS:
    // A checkout has ended: an opening that shares its attempt may confirm again.
    void checkoutEnded();

  private:
    std::shared_ptr<CheckoutAttempt> pending_;
};
