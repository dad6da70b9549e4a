#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>

#include "checkout/order_document.h"
#include "cloud/firestore_value.h"
#include "models/order_model.h"
#include "platform/navigator.h"

class CartController;
class Clock;
class CounterPayment;
class LocalDatabase;
class LocalPreferences;
class OrderNumbers;
class OrdersController;
class ProductsController;
class ReceiptPrinter;
class SaleQueue;
class StoreController;
class UserController;

// What a checkout works with, handed in by the start-up composition (one set per till).
struct CheckoutServices {
    LocalDatabase& database;
    SaleQueue& queue;
    Navigator& navigator;
    const Clock& clock;
    ReceiptPrinter& printer;
    const LocalPreferences& preferences;
    CartController& cart;
    ProductsController& products;
    OrdersController& orders;
    UserController& user;
    StoreController& store;
    OrderNumbers& numbers;
    // What the customer display follows of the payment dialog.
    CounterPayment& counter;
};

// One sale from the cashier's OK to the cloud. Made when the payment dialog opens, with the
// handle of that dialog; it owns the sale's order id (made here, on this computer), number
// and time.
//
//   Open --confirm--> SavedLocally --queue--> Sent
//                                       \---> Refused (kept in the queue with its reason)
//
// After the save the sale's queue row is its state: stage() reads it, and stageChanged()
// reports the queue's news of this sale; nothing here keeps a copy of it.
//
// confirm() saves the sale in one local transaction (the order document as it will be sent,
// its stock decrements and its queue entry), lowers the shown stock, lists the order in the
// history, closes its own dialog, takes the sold lines out of the cart, hands the sale to the
// queue and prints the receipt when "receipt" is on. The network is not on that path.
class Checkout : public QObject {
    Q_OBJECT
  public:
    enum class Stage { Open, SavedLocally, Sent, Refused };

    Checkout(CheckoutServices services, DialogHandle dialog, QObject* parent = nullptr);

    Stage stage() const;
    const QString& orderId() const { return orderId_; }
    // The document saved by confirm() (empty before).
    const OrderDocument& document() const { return document_; }
    DialogHandle dialog() const { return dialog_; }
    void setDialog(DialogHandle dialog) { dialog_ = dialog; }

    // Records the payment: true once the sale is saved on this computer (the dialog is then
    // closed); false when it could not be saved (nothing has changed, the cashier may confirm
    // again) or when this checkout has already been confirmed.
    QCoro::Task<bool> confirm(Payment payment);

  Q_SIGNALS:
    void stageChanged(Checkout::Stage stage);

  private:
    bool saveLocally(const Payment& payment);
    void showSaved();

    CheckoutServices services_;
    DialogHandle dialog_;
    bool saved_ = false;
    QString orderId_;
    OrderDocument document_;
    FirestoreFields savedFields_;  // the order as saved, until the history lists it
};
