#include "checkout/payment_session.h"

#include <qcorotask.h>
#include <utility>

#include "checkout/cash_amount.h"
#include "checkout/pending_checkout.h"
#include "checkout/sale_console.h"
#include "checkout/stock_transaction.h"
#include "cloud/firestore_client.h"
#include "controllers/cart_controller.h"
#include "controllers/registry.h"
#include "controllers/text_editing_controller.h"
#include "helpers/amount_text.h"
#include "helpers/methods.h"

namespace {
// Begins the stock transaction of this opening ahead of the confirmation.
QCoro::Task<> beginStockAhead(std::shared_ptr<CheckoutAttempt> attempt) {
    FirestoreClient* client = Registry::current().find<FirestoreClient>();
    if (!client) {
        co_return;
    }
    PreparedStock begun = co_await prepareStock(*client, {}, false);
    if (attempt->stockTransactionTaken) {
        co_await releasePreparedStock(*client, std::move(begun));
        co_return;
    }
    attempt->stockTransaction = begun.transaction;
}

QCoro::Task<> releaseStockAhead(std::shared_ptr<CheckoutAttempt> attempt) {
    FirestoreClient* client = Registry::current().find<FirestoreClient>();
    attempt->stockTransactionTaken = true;
    PreparedStock begun;
    begun.transaction = std::exchange(attempt->stockTransaction, QString());
    if (client) {
        co_await releasePreparedStock(*client, std::move(begun));
    }
}

// Runs one checkout; the session pointer keeps the session alive until it ends.
QCoro::Task<> runCheckout(std::shared_ptr<PaymentSession> session, Methods* methods,
                          Payment payment, std::shared_ptr<CheckoutAttempt> attempt) {
    const bool stored = co_await methods->payNow(std::move(payment), attempt);
    attempt->running = false;
    session->working.set(false);
    PendingCheckout::current().ended(attempt);
    Q_EMIT session->checkoutFinished(stored);
}
}  // namespace

std::shared_ptr<PaymentSession> PaymentSession::create(Money total, Money tax, Money subtotal) {
    return std::shared_ptr<PaymentSession>(new PaymentSession(total, tax, subtotal));
}

PaymentSession::PaymentSession(Money total, Money tax, Money subtotal)
    : total_(total),
      tax_(tax),
      subtotal_(subtotal),
      cash_(std::make_shared<TextEditingController>()),
      methods_(std::make_unique<Methods>()) {
    // A sale confirmed before in a dialog that was dismissed goes on under its own attempt.
    PendingCheckout& pending = PendingCheckout::current();
    const CartController* cart = Registry::current().find<CartController>();
    attempt_ = pending.attemptFor(cart ? cart->cartItems.value() : QList<CartItemPtr>());
    working.set(attempt_->running);
    if (!attempt_->stockTransactionTaken) {
        beginStockAhead(attempt_);
    }
    connect(cash_.get(), &TextEditingController::changed, this, &PaymentSession::onCashChanged);
    connect(&pending, &PendingCheckout::checkoutEnded, this,
            [this] { working.set(attempt_->running); });
}

PaymentSession::~PaymentSession() {
    setDialogOpen(false);
    // A dialog closed without a sale leaves no open transaction behind.
    if (!attempt_->stockTransactionTaken) {
        releaseStockAhead(attempt_);
    }
}

void PaymentSession::onCashChanged() {
    // The controller also announces cursor moves; only a new text matters here.
    if (cash_->text() == cashText.value()) {
        return;
    }
    cashText.set(cash_->text());
    saleConsole(cash_->text());
    recomputeChange();
}

void PaymentSession::recomputeChange() {
    if (const auto cash = readCashAmount(cash_->text())) {
        change.set(*cash - total_);
    }
}

void PaymentSession::pressDigit(int digit) {
    if (digit < 0 || digit > 9) {
        return;
    }
    cash_->setText(cash_->text() + QString::number(digit));
}

void PaymentSession::pressBackspace() {
    if (cash_->text().isEmpty()) {
        return;
    }
    cash_->setText(cash_->text().chopped(1));
}

bool PaymentSession::canConfirm() const {
    return !working.value() && !attempt_->running && !attempt_->completed &&
           cashConfirmable(cash_->text(), change.value());
}

void PaymentSession::confirm() {
    if (!canConfirm()) {
        return;
    }
    working.set(true);
    attempt_->running = true;
    PendingCheckout::current().started(attempt_);
    Payment payment{cash_->text(), amountText(change.value()), total_, tax_, subtotal_};
    runCheckout(shared_from_this(), methods_.get(), std::move(payment), attempt_);
}

void PaymentSession::setDialogOpen(bool open) {
    if (open == dialogOpen_) {
        return;
    }
    dialogOpen_ = open;
    attempt_->openDialogs = open ? attempt_->openDialogs + 1 : qMax(0, attempt_->openDialogs - 1);
}
