#include "checkout/payment_session.h"

#include <qcorotask.h>

#include "checkout/cash_amount.h"
#include "controllers/text_editing_controller.h"
#include "logging.h"
#include "platform/start_detached.h"
#include "sale/sale_console.h"
#include "text/amount_text.h"

namespace {
// The session pointer keeps the session and its checkout alive until the checkout ends.
QCoro::Task<> runCheckout(std::shared_ptr<PaymentSession> session, Payment payment) {
    const bool saved = co_await session->checkout().confirm(std::move(payment));
    session->working.set(false);
    Q_EMIT session->checkoutFinished(saved);
}
}  // namespace

std::shared_ptr<PaymentSession> PaymentSession::create(Money total, Money tax, Money subtotal,
                                                       std::unique_ptr<Checkout> checkout) {
    return std::shared_ptr<PaymentSession>(
        new PaymentSession(total, tax, subtotal, std::move(checkout)));
}

PaymentSession::PaymentSession(Money total, Money tax, Money subtotal,
                               std::unique_ptr<Checkout> checkout)
    : total_(total),
      tax_(tax),
      subtotal_(subtotal),
      cash_(std::make_shared<TextEditingController>()),
      checkout_(std::move(checkout)) {
    connect(cash_.get(), &TextEditingController::changed, this, &PaymentSession::onCashChanged);
}

PaymentSession::~PaymentSession() = default;

void PaymentSession::onCashChanged() {
    // The controller also announces cursor moves; only a new text matters here.
    if (cash_->text() == cashText.value()) {
        return;
    }
    cashText.set(cash_->text());
    askingShort.set(false);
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
    return !working.value() && checkout_->stage() == Checkout::Stage::Open &&
           cashConfirmable(cash_->text(), change.value());
}

void PaymentSession::confirm() {
    if (!canConfirm()) {
        return;
    }
    if (isShort() && !askingShort.value()) {
        askingShort.set(true);
        return;
    }
    askingShort.set(false);
    working.set(true);
    Payment payment{cash_->text(), amountText(change.value()), total_, tax_, subtotal_};
    startDetached(runCheckout(shared_from_this(), std::move(payment)), this, lcSale(),
                  "the checkout");
}
