#include "controllers/cart_controller.h"

CartController::CartController() {
    // First among the watchers, so every redraw of an emptied cart already sees no discount.
    connect(this, &Holder::updated, this, [this] {
        if (cartItems.value().isEmpty()) {
            cartDiscount = Discount{};
        }
    });
}

void CartController::addToCart(CartItemPtr item) {
    cartItems.ref().append(std::move(item));
    update();
}
