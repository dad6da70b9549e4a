#pragma once

#include <QPointer>
#include <chrono>
#include <memory>
#include <optional>

#include "checkout/payment_session.h"
#include "controllers/holder.h"
#include "money/money.h"

class Clock;

// The payment being taken at the counter, for what shows the sale beside the payment dialog
// (the customer display). It follows the dialog's own session, keeps no copy of its amounts,
// and remembers the last sale paid, with when. Announces every change of either.
class CounterPayment : public Holder {
    Q_OBJECT
  public:
    explicit CounterPayment(const Clock& clock);

    // The session of the payment dialog open now; null while none is.
    const PaymentSession* session() const { return session_.data(); }

    struct Paid {
        Money total;
        std::optional<Money> tendered;  // the cash text as a number
        Money change;
        std::chrono::system_clock::time_point at;
    };
    // The last sale saved from a payment dialog of this run.
    const std::optional<Paid>& lastPaid() const { return lastPaid_; }

    // Follows this opening of the payment dialog until it closes or its sale is saved.
    void follow(const std::shared_ptr<PaymentSession>& session);

  private:
    void stopFollowing();

    const Clock& clock_;
    QPointer<PaymentSession> session_;
    std::optional<Paid> lastPaid_;
};
