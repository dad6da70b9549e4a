#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <memory>

#include "checkout/checkout_attempt.h"
#include "checkout/stock_transaction.h"
#include "money/money.h"

class CartController;
class FunctionalityController;
class OrdersController;
class ProductsController;
class StoreController;
class UserController;

// The sale actions: barcode entry, the payment dialog and checkout, the logout and the
// link confirmation message. Constructed where needed; looks up the holders it changes in
// the registry when it is made.
class Methods : public QObject {
    Q_OBJECT
  public:
    explicit Methods(QObject* parent = nullptr);

    // ---- Logout (methods_logout.cpp) ----
    // Unlinks this computer: deletes the first link document of "device_id", removes the
    // identifier and opens a new linking screen. A failed query or delete ends it with
    // nothing changed.
    QCoro::Task<> logout();

    // ---- Link confirmation message (methods_sms.cpp) ----
    // One form post to the SMS gateway telling the store's phone that a computer was linked.
    QCoro::Task<> sendSMS(QString recipient);

    // ---- Barcode entry and the payment dialog (methods_sale.cpp) ----
    // The first product in list order whose barcode text equals `code` exactly, or null.
    // Looked up in an index rebuilt when the product list is replaced.
    std::shared_ptr<struct ProductModel> searchProductByBarcode(const QString& code) const;
    // Opens the "payment" dialog for the amounts of the cart panel, only when the cart has
    // lines and no other dialog is open. The request's arguments carry "total", "tax",
    // "subtotal" (`Money` values) and "methods" (this object, whose cash controller and payNow the
    // dialog uses). Returns at once.
    void payNowModal(Money total, Money tax, Money subtotal);

    // ---- Checkout (methods_checkout.cpp) ----
    // "ORD-" followed by the local time now as yyyyMMddHHmmss.
    QString generateOrderNumber() const;
    // Records a confirmed cash payment: writes one order document (created under the
    // attempt's own id, so a repeated confirmation never writes a second order), prints the
    // receipt when "receipt" is on, lowers the stock of every product sold, takes the sold
    // lines out of the cart and closes the payment dialog. Resolves to true once the order is
    // stored; false when it could not be written (nothing else has changed then).
    QCoro::Task<bool> payNow(Payment payment, std::shared_ptr<CheckoutAttempt> attempt);
    // The same for a payment that no dialog session tracks; the dialog on top is closed.
    QCoro::Task<bool> payNow(QString cashText, QString changeText, Money total, Money tax,
                             Money subtotal);
    // Lowers the stored and the local stock of one product by `unitsSold`; reports its own
    // failures to the console and never fails towards its caller.
    QCoro::Task<> reduceStock(QString productId, qint64 unitsSold);

  private:
    // ---- Checkout (methods_checkout.cpp) ----
    QCoro::Task<> lowerStockOfSale(const OrderDocument& document, PreparedStock prepared);
    void closePaymentDialog(CheckoutAttempt& attempt);

  protected:
    StoreController& store_;
    UserController& user_;
    CartController& cart_;
    OrdersController& orders_;
    ProductsController& products_;
    FunctionalityController& ui_;
};
