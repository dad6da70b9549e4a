/*
 * Appends a line in place, then announces it, since ref() notifies nobody.
 */
#include "controllers/cart_controller.h"

void CartController::addToCart(CartItemPtr item) {
    cartItems.ref().append(std::move(item));
    update();
}
