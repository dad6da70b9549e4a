/*
 * Holds the rules that the cart's taps and scans share: finding and removing lines, what the
 * buttons may do, and when a product can become a line. The lookups return the shared line itself,
 * or null, so callers can change it in place. Quantities run from 1 to the stock limit of the
 * product. Amounts are left to priceCart, and cartAmounts passes on its sums.
 */
#include "sale/cart_rules.h"

#include "sale/discount.h"

#include "logging.h"
#include "platform/clock.h"
#include "sale/number_text.h"
#include "text/date_time_text.h"

namespace sale {

// Compares ids exactly and takes the first match in cart order; a product may have more lines,
// which removeLinesOfProduct takes out together.
CartItemPtr firstLineOfProduct(const QList<CartItemPtr>& lines, const QString& productId) {
    for (const CartItemPtr& line : lines) {
        if (line->product->productId == productId) {
            return line;
        }
    }
    return nullptr;
}

CartItemPtr firstLineWithBarcode(const QList<CartItemPtr>& lines, const QString& barcode) {
    for (const CartItemPtr& line : lines) {
        if (line->product->barcode == barcode) {
            return line;
        }
    }
    return nullptr;
}

bool removeLinesOfProduct(QList<CartItemPtr>& lines, const QString& productId) {
    // removeIf returns how many lines it took out, which gives the answer without a second search.
    return lines.removeIf([&productId](const CartItemPtr& line) {
        return line->product->productId == productId;
    }) > 0;
}

CartAmounts cartAmounts(const QList<CartItemPtr>& lines, const Discount& cartDiscount) {
    const PricedCart priced = priceCart(lines, cartDiscount);
    // The values fill CartAmounts by position. All four are Money, so a changed field order would
    // still compile and mix up the sums.
    return {priced.subtotal, priced.tax, priced.total, priced.discount};
}

TileState tileState(const ProductModel& product, const QList<CartItemPtr>& lines) {
    TileState state;
    state.line = firstLineOfProduct(lines, product.productId);
    state.outOfStock = isOutOfStock(product.quantity);
    // Without a line both buttons keep their default and stay disabled. With a stock of 5, a line
    // of 5 has minus alone, a line of 1 has plus alone, and a line of 3 has both.
    if (state.line) {
        state.plusEnabled = state.line->quantity < stockLimit(product.quantity);
        state.minusEnabled = state.line->quantity > 1;
    }
    return state;
}

bool lineCanDecrease(const CartItemModel& line) {
    return line.quantity > 1;
}

bool lineCanIncrease(const CartItemModel& line) {
    // Uses the stock text of the product the line holds, whereas tileState uses the product it is
    // given.
    return line.quantity < stockLimit(line.product->quantity);
}

QString priceProblem(const ProductModel& product) {
    const std::optional<Money> price = readAmount(product.price);
    // A price of zero is valid. newCartLine applies the same test, and the two must stay in step:
    // a price that passed here but failed there would leave the cashier without a notice.
    if (!price || *price < Money()) {
        return product.name + QStringLiteral(" has no valid price");
    }
    return {};
}

CartItemPtr newCartLine(const ProductPtr& product, bool withProductTax, const Clock& clock) {
    const std::optional<Money> price = readAmount(product->price);
    if (!price || *price < Money()) {
        qCWarning(lcSale).noquote() << "Cannot add" << product->name << "to the cart: price"
                                    << product->price << "is not a number of at least zero";
        return nullptr;
    }
    Money tax;
    // Without the product's tax its text is not read at all, so a bad tax stops a scan but not a
    // tap on a tile or table row.
    if (withProductTax) {
        const std::optional<Money> productTax = readAmount(product->tax);
        if (!productTax || *productTax < Money()) {
            qCWarning(lcSale).noquote() << "Cannot add" << product->name << "to the cart: tax"
                                        << product->tax << "is not a number";
            return nullptr;
        }
        tax = *productTax;
    }
    auto line = std::make_shared<CartItemModel>();
    line->product = product;
    line->quantity = 1;
    line->price = *price;
    // Price and tax are both per unit; priceCart multiplies them by the quantity.
    line->tax = tax;
    line->addedAt = localDateTimeText(clock.now());
    return line;
}

}  // namespace sale
