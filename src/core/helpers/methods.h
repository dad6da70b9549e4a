#pragma once
// The sale actions the screens call: a thin facade over the rooms that own each one.

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "cloud/firestore_value.h"
#include "money/money.h"

struct ProductModel;

// Barcode entry (sale/), the payment dialog and checkout (checkout/), the logout and the link
// confirmation message (cloud/). Constructed where needed; each call finds what it works on
// in the registry.
class Methods : public QObject {
    Q_OBJECT
  public:
    explicit Methods(QObject* parent = nullptr);

    // Unlinks this computer (UnlinkFlow::logOut): asks first when sales are unsent (they stay
    // queued), deletes every link document of "device_id", releases the code, removes the
    // identifier and opens a new linking screen. A failed query or delete ends it with
    // nothing changed.
    QCoro::Task<> logout();

    // One form post to the SMS gateway telling the store's phone that a computer was linked.
    QCoro::Task<> sendSMS(QString recipient);

    // The first product in list order whose barcode text equals `code` exactly, or null.
    std::shared_ptr<ProductModel> searchProductByBarcode(const QString& code) const;
    // Opens the payment dialog for the amounts of the cart panel, only when the cart has
    // lines and no other dialog is open. Returns at once.
    void payNowModal(Money total, Money tax, Money subtotal);
    // Records a confirmed cash payment: the sale is saved on this computer, the sold lines
    // leave the cart, the receipt prints when "receipt" is on and the sale queue sends the
    // order with its stock updates. Resolves to true once the sale is saved.
    QCoro::Task<bool> payNow(QString cashText, QString changeText, Money total, Money tax,
                             Money subtotal);
    // Prints the receipt of this till's last sale again (the sale screen's Ctrl+P).
    void reprintLastReceipt();
    // Prints the receipt of a return just kept (from its `refund` document).
    void printReturnReceipt(const FirestoreFields& refund);
    // The largest discount, in percent, the signed-in user may give; none for the owner.
    std::optional<int> cashierDiscountLimit() const;
    // Opens the cash drawer without a sale and records `reason` (the sale screen's F4).
    void openDrawer(QString reason);
};
