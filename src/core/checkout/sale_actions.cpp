#include "checkout/sale_actions.h"

#include <memory>

#include "checkout/checkout.h"
#include "checkout/counter_payment.h"
#include "checkout/payment_session.h"
#include "controllers/cart_controller.h"
#include "platform/navigator.h"

namespace checkout {

void openPaymentDialog(CheckoutServices& services, Money total, Money tax, Money subtotal) {
    Navigator& navigator = services.navigator;
    if (services.cart.cartItems.value().isEmpty() || navigator.openCount() > 0) {
        return;
    }
    auto session = PaymentSession::create(total, tax, subtotal,
                                          std::make_unique<Checkout>(services, DialogHandle()));
    const DialogHandle dialog = navigator.show(PaymentDialogRequest{session});
    session->checkout().setDialog(dialog);
    services.counter.follow(session);
}

QCoro::Task<bool> payCash(CheckoutServices& services, QString cashText, QString changeText,
                          Money total, Money tax, Money subtotal) {
    // The frame owns the checkout until it has printed the receipt.
    auto checkout = std::make_unique<Checkout>(services, DialogHandle());
    const Payment payment{cashText, changeText, total, tax, subtotal};
    const bool saved = co_await checkout->confirm(payment);
    co_return saved;
}

}  // namespace checkout
