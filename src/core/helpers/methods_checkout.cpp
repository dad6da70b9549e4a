// Checkout: the facade over Checkout for a confirmed cash payment.
#include <memory>

#include "checkout/checkout.h"
#include "controllers/registry.h"
#include "helpers/methods.h"
#include "platform/clock.h"

QString Methods::generateOrderNumber() const {
    return orderNumberAt(Registry::get<CheckoutServices>().clock.nowLocal());
}

QCoro::Task<bool> Methods::payNow(QString cashText, QString changeText, Money total, Money tax,
                                  Money subtotal) {
    // The frame owns the checkout until it has printed the receipt.
    auto checkout = std::make_unique<Checkout>(Registry::get<CheckoutServices>(), DialogHandle());
    const Payment payment{cashText, changeText, total, tax, subtotal};
    const bool saved = co_await checkout->confirm(payment);
    co_return saved;
}
