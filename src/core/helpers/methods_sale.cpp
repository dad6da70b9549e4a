/*
 * Passes barcode lookups to the sale catalog, and starts a payment by wrapping the amounts and a
 * new Checkout in a session that the dialog request carries.
 */
#include "checkout/payment_session.h"
#include "controllers/cart_controller.h"
#include "controllers/registry.h"
#include "helpers/methods.h"
#include "platform/navigator.h"
#include "sale/sale_catalog.h"

ProductPtr Methods::searchProductByBarcode(const QString& code) const {
    return Registry::get<SaleCatalog>().productByBarcode(code);
}

void Methods::payNowModal(Money total, Money tax, Money subtotal) {
    CheckoutServices& services = Registry::get<CheckoutServices>();
    Navigator& navigator = services.navigator;
    if (cart_.cartItems.value().isEmpty() || navigator.openCount() > 0) {
        return;
    }
    auto session = PaymentSession::create(total, tax, subtotal,
                                          std::make_unique<Checkout>(services, DialogHandle()));
    const DialogHandle dialog = navigator.show(PaymentDialogRequest{session});
    // The handle exists only after show returns, so the checkout starts with an empty one.
    session->checkout().setDialog(dialog);
}
