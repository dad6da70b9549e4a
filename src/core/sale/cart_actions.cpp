/*
 * Carries out the cashier's taps and discounts on the cart. The functions ask the cart rules
 * whether a change is allowed, make it on the cart's own lines, and call cart.update() once it is
 * done; a refused change returns before that call. Lines are shared pointers, so a line found by a
 * lookup is the one in the cart, and changing its quantity or discount changes the cart. Discounts
 * are tried on the cart first and put back when they go over the cashier's limit.
 */
#include "sale/cart_actions.h"

#include "controllers/cart_controller.h"
#include "platform/navigator.h"
#include "sale/cart_rules.h"
#include "sale/discount.h"
#include "sale/number_text.h"

namespace sale {

// Shares its price rule with newCartLine through priceProblem, so a product that passes here does
// not fail there on its price.
bool noticeUnsellable(const ProductModel& product, Navigator& navigator) {
    const QString problem = priceProblem(product);
    if (problem.isEmpty()) {
        return false;
    }
    navigator.notify({NoticeSeverity::Error, QStringLiteral("Cannot be sold"), problem});
    return true;
}

// The stock is checked before anything else, so a tap on an out-of-stock tile leaves lines already
// in the cart where they are; tapTableRow removes them.
CartChange tapTile(CartController& cart, const ProductPtr& product, const Clock& clock) {
    if (isOutOfStock(product->quantity)) {
        return CartChange::None;
    }
    CartChange change = CartChange::Removed;
    // Removal doubles as the test for "already in the cart": it returns false only when no line
    // matched, and then the cart is still untouched if newCartLine fails.
    if (!removeLinesOfProduct(cart.cartItems.ref(), product->productId)) {
        CartItemPtr line = newCartLine(product, false, clock);
        if (!line) {
            return CartChange::None;
        }
        cart.cartItems.ref().append(std::move(line));
        change = CartChange::Added;
    }
    cart.update();
    return change;
}

bool increaseFromTile(CartController& cart, const ProductPtr& product) {
    const TileState state = tileState(*product, cart.cartItems.value());
    if (!state.plusEnabled) {
        return false;
    }
    // plusEnabled is set only when the product has a line, so `state.line` is not null here.
    ++state.line->quantity;
    cart.update();
    return true;
}

bool decreaseFromTile(CartController& cart, const ProductPtr& product) {
    const TileState state = tileState(*product, cart.cartItems.value());
    if (!state.minusEnabled) {
        return false;
    }
    --state.line->quantity;
    cart.update();
    return true;
}

// Differs from tapTile in its order: the price must read even for a tap that only removes, and the
// stock matters only when adding.
CartChange tapTableRow(CartController& cart, const ProductPtr& product, const Clock& clock) {
    // The line is built first: an unreadable price abandons the tap before anything changes.
    CartItemPtr line = newCartLine(product, false, clock);
    if (!line) {
        return CartChange::None;
    }
    CartChange change = CartChange::Removed;
    if (!removeLinesOfProduct(cart.cartItems.ref(), product->productId)) {
        // Like a tile: a product with nothing left is not sold (its line, if any, still goes).
        if (isOutOfStock(product->quantity)) {
            return CartChange::None;
        }
        cart.cartItems.ref().append(std::move(line));
        change = CartChange::Added;
    }
    cart.update();
    return change;
}

bool decreaseLine(CartController& cart, const QString& productId) {
    const CartItemPtr line = firstLineOfProduct(cart.cartItems.value(), productId);
    // A line stops at one unit; taking it out altogether is the work of removeLine.
    if (!line || !lineCanDecrease(*line)) {
        return false;
    }
    --line->quantity;
    cart.update();
    return true;
}

bool increaseLine(CartController& cart, const QString& productId) {
    const CartItemPtr line = firstLineOfProduct(cart.cartItems.value(), productId);
    if (!line || !lineCanIncrease(*line)) {
        return false;
    }
    ++line->quantity;
    cart.update();
    return true;
}

// Returns true and announces the update even when no line matched.
bool removeLine(CartController& cart, const QString& productId) {
    removeLinesOfProduct(cart.cartItems.ref(), productId);
    cart.update();
    return true;
}

bool clearCart(CartController& cart) {
    if (cart.cartItems.value().isEmpty()) {
        return false;
    }
    cart.cartItems.ref().clear();
    cart.update();
    return true;
}

namespace {
// Prices the cart as it stands, so the discount under test must already be set on it. Without a
// limit nothing is priced.
bool allowed(const CartController& cart, std::optional<int> cashierLimit) {
    return !cashierLimit ||
           withinLimit(priceCart(cart.cartItems.value(), cart.cartDiscount), *cashierLimit);
}
}  // namespace

// The limit is judged on the whole cart, not on this line alone. With a limit of 10, a line of 100
// may take 10% off, but not while a cart discount of 5% stands: that takes 4.50 off the remaining
// 90, and 14.50 in all is over.
DiscountResult discountLine(CartController& cart, const CartItemPtr& line, const Discount& discount,
                            std::optional<int> cashierLimit) {
    const Discount before = line->discount;
    line->discount = discount;
    if (!allowed(cart, cashierLimit)) {
        // Put back before returning and without an update, since listeners were never told of the
        // trial value.
        line->discount = before;
        return DiscountResult::OverLimit;
    }
    cart.update();
    return DiscountResult::Given;
}

DiscountResult discountCart(CartController& cart, const Discount& discount,
                            std::optional<int> cashierLimit) {
    // Kept as a copy, because the next line overwrites the cart's own value.
    const Discount before = cart.cartDiscount;
    cart.cartDiscount = discount;
    if (!allowed(cart, cashierLimit)) {
        cart.cartDiscount = before;
        return DiscountResult::OverLimit;
    }
    cart.update();
    return DiscountResult::Given;
}

}  // namespace sale
