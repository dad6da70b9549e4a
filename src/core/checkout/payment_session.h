#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "checkout/checkout.h"
#include "checkout/tenders.h"
#include "controllers/observable.h"
#include "money/money.h"

class TextEditingController;

// The state and rules of one opening of the payment dialog: the cash text, the change, the
// keypad and the confirmation, which hands the payment to the opening's Checkout. The dialog
// widget only draws it. Held by shared pointer: a confirmation still printing its receipt
// keeps the session (and its checkout) alive after the dialog is gone.
class PaymentSession : public QObject, public std::enable_shared_from_this<PaymentSession> {
    Q_OBJECT
  public:
    static std::shared_ptr<PaymentSession> create(Money total, Money tax, Money subtotal,
                                                  std::unique_ptr<Checkout> checkout);
    ~PaymentSession() override;

    Money total() const { return total_; }
    Money tax() const { return tax_; }
    Money subtotal() const { return subtotal_; }
    const std::shared_ptr<TextEditingController>& cashController() const { return cash_; }
    // The amount and the reference of a tender other than cash (the amount of cash is the
    // cash controller's). The keypad edits the amount of the selected tender.
    const std::shared_ptr<TextEditingController>& amountController(TenderMethod method) const;
    const std::shared_ptr<TextEditingController>& referenceController(TenderMethod method) const;
    Checkout& checkout() const { return *checkout_; }

    // Cash read as a number minus the amount due; keeps its last value while the cash text
    // does not read as a number.
    Observable<Money> change;
    // Copy of the cash field's text.
    Observable<QString> cashText;
    // The confirmation is being saved; confirming does nothing meanwhile.
    Observable<bool> working{false};
    // The cash is short of the amount due (by less than one kwacha, which may be accepted
    // because small change is scarce) and the first OK has asked "Accept K0.90 short?"; the
    // next OK or Enter accepts, any edit of the cash takes the question back.
    Observable<bool> askingShort{false};

    // The tender the keypad enters; Cash at the opening.
    Observable<TenderMethod> selected{TenderMethod::Cash};
    // Selects a tender offered by this installation. A tender other than cash whose amount
    // is still empty takes what is still due after the others.
    void select(TenderMethod method);
    // The tenders other than cash with an amount entered, in the order of the methods.
    QList<Tender> otherTenders() const;
    // The rules applied to what is entered now.
    PaymentCheck check() const;

    // True when the cash entered is less than the amount due.
    bool isShort() const { return change.value().isNegative(); }

    // Keypad: a digit is appended to the cash text; backspace drops its last character.
    void pressDigit(int digit);
    void pressBackspace();

    // The OK button is lit and confirming records the sale.
    bool canConfirm() const;
    // OK or Enter: records the sale when allowed, and does nothing otherwise. Short cash is
    // asked about first: the first OK only asks, the second records.
    void confirm();

  Q_SIGNALS:
    // A confirmation has ended; `saved` tells whether the sale is recorded.
    void checkoutFinished(bool saved);
    // An amount or a reference of a tender other than cash has changed.
    void tendersChanged();

  private:
    PaymentSession(Money total, Money tax, Money subtotal, std::unique_ptr<Checkout> checkout);
    void onCashChanged();
    void onTenderChanged();
    void recomputeChange();
    TextEditingController& selectedAmount() const;

    Money total_;
    Money tax_;
    Money subtotal_;
    std::shared_ptr<TextEditingController> cash_;
    std::unique_ptr<Checkout> checkout_;
    std::shared_ptr<TextEditingController> mobileAmount_, mobileReference_;
    std::shared_ptr<TextEditingController> cardAmount_, cardReference_;
};
