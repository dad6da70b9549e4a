#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <memory>

#include "checkout/order_document.h"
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
    // Unlinks this computer (UnlinkFlow::logOut): asks first when sales are unsent (they stay
    // queued), deletes every link document of "device_id", releases the code, removes the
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
    // Opens the payment dialog for the amounts of the cart panel, only when the cart has
    // lines and no other dialog is open, with a Checkout of its own that closes exactly this
    // dialog. Returns at once.
    void payNowModal(Money total, Money tax, Money subtotal);

    // ---- Checkout (methods_checkout.cpp) ----
    // "ORD-" followed by the local time now as yyyyMMddHHmmss.
    QString generateOrderNumber() const;
    // Records a confirmed cash payment with a Checkout of its own (no dialog to close): the
    // sale is saved on this computer, the sold lines leave the cart, the receipt prints when
    // "receipt" is on and the sale queue sends the order with its stock updates. Resolves to
    // true once the sale is saved; false when it could not be.
    QCoro::Task<bool> payNow(QString cashText, QString changeText, Money total, Money tax,
                             Money subtotal);

  protected:
    StoreController& store_;
    UserController& user_;
    CartController& cart_;
    OrdersController& orders_;
    ProductsController& products_;
    FunctionalityController& ui_;
};
