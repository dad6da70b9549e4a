#pragma once

#include <QList>
#include <QString>

#include "models/cart_item_model.h"
#include "models/discount.h"

class Clock;

namespace sale {

CartItemPtr firstLineOfProduct(const QList<CartItemPtr>& lines, const QString& productId);
// Barcode entry matches lines by barcode, not by product id.
CartItemPtr firstLineWithBarcode(const QList<CartItemPtr>& lines, const QString& barcode);
// Removes every line of the product; true when there was one.
bool removeLinesOfProduct(QList<CartItemPtr>& lines, const QString& productId);

struct CartAmounts {
    Money subtotal;
    Money tax;
    Money total;
    Money discount;  // every discount of the cart; subtotal, tax and total are after it
};
// Sums price × quantity and tax × quantity in line order, exactly; nothing is rounded unless
// a discount is given (see priceCart).
CartAmounts cartAmounts(const QList<CartItemPtr>& lines, const Discount& cartDiscount = {});

// How a product tile is drawn and what its buttons may do.
struct TileState {
    CartItemPtr line;  // the product's first cart line, if any
    bool outOfStock = false;
    bool plusEnabled = false;
    bool minusEnabled = false;
};
TileState tileState(const ProductModel& product, const QList<CartItemPtr>& lines);

// The buttons of a cart line row.
bool lineCanDecrease(const CartItemModel& line);
bool lineCanIncrease(const CartItemModel& line);

// Why `product` cannot be sold, in the words the cashier sees ("Bread loaf has no valid
// price"): its price is not a decimal number, or is negative (it would lower the total).
// Empty when it can be.
QString priceProblem(const ProductModel& product);

// A new line of one unit stamped with the current local time. Tiles and table rows carry no
// tax; barcode entry carries the product's tax. Null when the price (or the tax, when taken)
// does not read as a number of at least zero; the reason goes to the console.
CartItemPtr newCartLine(const ProductPtr& product, bool withProductTax, const Clock& clock);

}  // namespace sale
