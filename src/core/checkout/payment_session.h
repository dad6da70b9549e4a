#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "checkout/checkout_attempt.h"
#include "controllers/observable.h"
#include "money/money.h"

class Methods;
class TextEditingController;

// The state and rules of one opening of the payment dialog: the cash text, the change, the
// keypad and the confirmation. The dialog widget only draws it. Held by shared pointer: a
// running checkout keeps its session alive even after the dialog is gone.
class PaymentSession : public QObject, public std::enable_shared_from_this<PaymentSession> {
    Q_OBJECT
  public:
    static std::shared_ptr<PaymentSession> create(Money total, Money tax, Money subtotal);
    ~PaymentSession() override;

    Money total() const { return total_; }
    Money tax() const { return tax_; }
    Money subtotal() const { return subtotal_; }
    const std::shared_ptr<TextEditingController>& cashController() const { return cash_; }

    // Cash read as a number minus the amount due; keeps its last value while the cash text
    // does not read as a number.
    Observable<Money> change;
    // Copy of the cash field's text.
    Observable<QString> cashText;
    // A checkout of this sale is running (started here, or in a dialog dismissed before this
    // one opened); confirming does nothing meanwhile.
    Observable<bool> working{false};

    // Keypad: a digit is appended to the cash text; backspace drops its last character.
    void pressDigit(int digit);
    void pressBackspace();

    // The OK button is lit and confirming starts the checkout.
    bool canConfirm() const;
    // OK or Enter: starts the checkout when allowed, and does nothing otherwise.
    void confirm();

    // The dialog tells whether it is still on screen.
    void setDialogOpen(bool open);
    const CheckoutAttempt& attempt() const { return *attempt_; }

  Q_SIGNALS:
    // A checkout started by this session has ended; `stored` tells whether the order is in
    // the database.
    void checkoutFinished(bool stored);

  private:
    PaymentSession(Money total, Money tax, Money subtotal);
    void onCashChanged();
    void recomputeChange();

    Money total_;
    Money tax_;
    Money subtotal_;
    std::shared_ptr<TextEditingController> cash_;
    std::shared_ptr<CheckoutAttempt> attempt_;
    std::unique_ptr<Methods> methods_;
    bool dialogOpen_ = false;
};
