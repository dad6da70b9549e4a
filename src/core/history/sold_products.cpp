/*
 * Finds sold products and switches them in and out of the cart. Products are compared by id rather
 * than by pointer, so another object of the same product still counts as a match. Null entries in
 * either list are passed over.
 */
#include "history/sold_products.h"

#include <algorithm>

#include "controllers/cart_controller.h"
#include "platform/clock.h"
#include "text/date_time_text.h"

namespace history {

ProductPtr findProduct(const QList<ProductPtr>& products, const QString& productId) {
    const auto it = std::find_if(products.begin(), products.end(), [&](const ProductPtr& p) {
        return p && p->productId == productId;
    });
    return it == products.end() ? nullptr : *it;
}

bool cartHoldsProduct(const QList<CartItemPtr>& cart, const QString& productId) {
    return std::any_of(cart.begin(), cart.end(), [&](const CartItemPtr& line) {
        return line && line->product && line->product->productId == productId;
    });
}

void toggleProductInCart(CartController& cart, const ProductPtr& product, const Clock& clock) {
    if (cartHoldsProduct(cart.cartItems.value(), product->productId)) {
        // Removes all lines of the product in one pass, then announces the cart once; returning
        // here keeps the product from being added again.
        cart.cartItems.ref().removeIf([&](const CartItemPtr& line) {
            return line && line->product && line->product->productId == product->productId;
        });
        cart.update();
        return;
    }
    auto line = std::make_shared<CartItemModel>();
    line->product = product;
    line->quantity = 1;
    // A price text that cannot be parsed gives a line at zero.
    line->price = Money::parse(product->price).value_or(Money());
    line->tax = Money();
    line->addedAt = localDateTimeText(clock.now());
    cart.addToCart(std::move(line));
}

}  // namespace history
