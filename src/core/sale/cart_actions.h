#pragma once

#include <optional>

#include "models/cart_item_model.h"
#include "models/discount.h"

class CartController;
class Clock;
class Navigator;

// What the tiles, the table and the cart panel do to the cart. Every change ends with the
// cart holder's update announcement; the return value tells the caller whether to play the
// shutter sound (tiles and cart lines) or what happened (table).
namespace sale {

enum class CartChange { None, Added, Removed };

// A tile toggles its product: adds one unit (tax 0), or takes out all its lines. A tile whose
// stock text is "0" ignores the tap.
CartChange tapTile(CartController& cart, const ProductPtr& product, const Clock& clock);

// When `product` cannot be sold (no valid price), tells the cashier why and returns true:
// a tap on it then changes nothing.
bool noticeUnsellable(const ProductModel& product, Navigator& navigator);
// The tile's plus and minus buttons, only while their tile state enables them.
bool increaseFromTile(CartController& cart, const ProductPtr& product);
bool decreaseFromTile(CartController& cart, const ProductPtr& product);

// A table row toggles its product without any stock check.
CartChange tapTableRow(CartController& cart, const ProductPtr& product, const Clock& clock);

// The cart line controls; each finds the product's first line at the moment of the tap.
bool decreaseLine(CartController& cart, const QString& productId);
bool increaseLine(CartController& cart, const QString& productId);
bool removeLine(CartController& cart, const QString& productId);
// Empties a cart that has lines; false (and no announcement) for an empty cart.
bool clearCart(CartController& cart);

// Gives a discount on one line or on the whole cart (no discount takes it back). With
// `cashierLimit` (percent; nothing for the store's owner) a discount that would take any line,
// or the whole sale, beyond it is refused and nothing changes.
enum class DiscountResult { Given, OverLimit };
DiscountResult discountLine(CartController& cart, const CartItemPtr& line, const Discount& discount,
                            std::optional<int> cashierLimit);
DiscountResult discountCart(CartController& cart, const Discount& discount,
                            std::optional<int> cashierLimit);

}  // namespace sale
