#pragma once

#include <QList>
#include <QString>

#include "models/cart_item_model.h"
#include "models/product_model.h"

class CartController;
class Clock;

// The sold-products dialog of a history row: finding a sold line's product and putting it
// into, or taking it out of, the current cart.
namespace history {

// The first loaded product with this id, or null when it is no longer loaded.
ProductPtr findProduct(const QList<ProductPtr>& products, const QString& productId);
bool cartHoldsProduct(const QList<CartItemPtr>& cart, const QString& productId);

// Removes every cart line of the product when there is one; otherwise appends one line of
// quantity 1 at the product's price, without tax. Announces the cart either way. No stock
// check: the cart panel checks stock when quantities change.
void toggleProductInCart(CartController& cart, const ProductPtr& product, const Clock& clock);

}  // namespace history
