/*
 * Turns edits of the five text fields into the change shown, a yes or no on confirming, and one
 * running checkout. An edit leads to recomputeChange(), which like canConfirm() reads the fields
 * afresh through check(), so the change is the only computed amount kept between edits. The keypad
 * and select() write field text and so take the same way as typing. confirm() freezes the entered
 * text into a Payment, sets `working` and starts runCheckout(), which clears it and reports
 * through checkoutFinished().
 */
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
    // Cleared before the signal, so a slot that asks canConfirm() already finds the session idle.
    session->working.set(false);
    Q_EMIT session->checkoutFinished(saved);
}
}  // namespace

std::shared_ptr<PaymentSession> PaymentSession::create(Money total, Money tax, Money subtotal,
                                                       std::unique_ptr<Checkout> checkout) {
    // std::make_shared cannot reach the private constructor. Building here alone ensures that a
    // shared pointer owns every session, which shared_from_this() in confirm() needs.
    return std::shared_ptr<PaymentSession>(
        new PaymentSession(total, tax, subtotal, std::move(checkout)));
}

PaymentSession::PaymentSession(Money total, Money tax, Money subtotal,
                               std::unique_ptr<Checkout> checkout)
    : total_(total),
      tax_(tax),
      subtotal_(subtotal),
      cash_(std::make_shared<TextEditingController>()),
      checkout_(std::move(checkout)),
      mobileAmount_(std::make_shared<TextEditingController>()),
      mobileReference_(std::make_shared<TextEditingController>()),
      cardAmount_(std::make_shared<TextEditingController>()),
      cardReference_(std::make_shared<TextEditingController>()) {
    connect(cash_.get(), &TextEditingController::changed, this, &PaymentSession::onCashChanged);
    // References are watched as well as amounts, so editing one also takes back a pending question
    // about short cash.
    for (const auto* controller :
         {mobileAmount_.get(), mobileReference_.get(), cardAmount_.get(), cardReference_.get()}) {
        connect(controller, &TextEditingController::changed, this,
                &PaymentSession::onTenderChanged);
    }
}

const std::shared_ptr<TextEditingController>& PaymentSession::amountController(
    TenderMethod method) const {
    switch (method) {
        case TenderMethod::MobileMoney:
            return mobileAmount_;
        case TenderMethod::Card:
            return cardAmount_;
        case TenderMethod::Cash:
            break;
    }
    return cash_;
}

const std::shared_ptr<TextEditingController>& PaymentSession::referenceController(
    TenderMethod method) const {
    return method == TenderMethod::Card ? cardReference_ : mobileReference_;
}

TextEditingController& PaymentSession::selectedAmount() const {
    return *amountController(selected.value());
}

void PaymentSession::select(TenderMethod method) {
    if (working.value() || !tender_settings::offered().contains(method)) {
        return;
    }
    selected.set(method);
    TextEditingController& amount = *amountController(method);
    // An amount already typed is kept when its tender is selected again; cash is never filled in.
    if (method == TenderMethod::Cash || !amount.text().isEmpty()) {
        return;
    }
    Money due = total_;
    if (const auto cash = readCashAmount(cash_->text())) {
        due -= *cash;
    }
    // The selected tender is blank here, so otherTenders() leaves it out and only the other one is
    // subtracted. With a total of 100, cash of 30 and mobile money of 20, selecting the card fills
    // in 50.
    for (const Tender& other : otherTenders()) {
        due -= other.amount;
    }
    if (due > Money()) {
        amount.setText(due.text());
    }
}

QList<Tender> PaymentSession::otherTenders() const {
    QList<Tender> tenders;
    // Cash is left out because checkPayment() and paymentOf() take its text separately.
    for (const TenderMethod method : {TenderMethod::MobileMoney, TenderMethod::Card}) {
        const QString text = amountController(method)->text();
        if (text.trimmed().isEmpty()) {
            continue;
        }
        // An amount that does not read counts as a negative one: confirming is refused.
        const Money amount = readCashAmount(text).value_or(Money::whole(-1));
        // A typed 0 is no tender: it is dropped from the check and from the payment, along with
        // any reference beside it.
        if (amount.isZero()) {
            continue;
        }
        tenders.append({method, amount, referenceController(method)->text().trimmed()});
    }
    return tenders;
}

PaymentCheck PaymentSession::check() const {
    return checkPayment(total_, cash_->text(), otherTenders());
}

void PaymentSession::onTenderChanged() {
    askingShort.set(false);
    recomputeChange();
    Q_EMIT tendersChanged();
}

PaymentSession::~PaymentSession() = default;

void PaymentSession::onCashChanged() {
    // The controller also announces cursor moves; only a new text matters here.
    if (cash_->text() == cashText.value()) {
        return;
    }
    // Set before recomputing: this copy is what the comparison above uses to tell a new text from
    // a cursor move.
    cashText.set(cash_->text());
    askingShort.set(false);
    saleConsole(cash_->text());
    recomputeChange();
}

void PaymentSession::recomputeChange() {
    // While the cash text is empty or does not read, the change keeps its last value, unless
    // other tenders alone pay.
    const PaymentCheck now = check();
    if (readCashAmount(cash_->text()) ||
        (cash_->text().trimmed().isEmpty() && !otherTenders().isEmpty())) {
        change.set(now.change);
    }
}

void PaymentSession::pressDigit(int digit) {
    if (digit < 0 || digit > 9) {
        return;
    }
    TextEditingController& amount = selectedAmount();
    amount.setText(amount.text() + QString::number(digit));
}

void PaymentSession::pressBackspace() {
    TextEditingController& amount = selectedAmount();
    if (amount.text().isEmpty()) {
        return;
    }
    amount.setText(amount.text().chopped(1));
}

bool PaymentSession::canConfirm() const {
    // The stage is asked as well as `working`, because a checkout that has left Open must not
    // start again even when nothing is running.
    return !working.value() && checkout_->stage() == Checkout::Stage::Open && check().ok();
}

void PaymentSession::confirm() {
    if (!canConfirm()) {
        return;
    }
    // With 100.90 due and 100 in cash the change is -0.90: the first call sets the question and
    // returns, and the second finds it set and goes on to record.
    if (isShort() && !askingShort.value()) {
        askingShort.set(true);
        return;
    }
    askingShort.set(false);
    // Set before the checkout starts, so a second OK or Enter during the save is refused by
    // canConfirm().
    working.set(true);
    Payment payment = paymentOf(total_, tax_, subtotal_, cash_->text(), otherTenders());
    startDetached(runCheckout(shared_from_this(), std::move(payment)), this, lcSale(),
                  "the checkout");
}
