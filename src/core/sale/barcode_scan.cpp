/*
 * Turns what is scanned or typed at the counter into a change of the cart. handleTypedEntry splits
 * the text into a count and a code: a count alone sets the selected line, and everything else goes
 * on to handleScan. That looks the product up by barcode, then counts up its existing line or adds
 * a new one. Both cap the quantity at the product's stock, and the returned outcome also decides
 * whether the scanner field is emptied.
 */
#include "sale/barcode_scan.h"

#include "controllers/cart_controller.h"
#include "logging.h"
#include "models/product_model.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "sale/cart_actions.h"
#include "sale/cart_rules.h"
#include "sale/number_text.h"
#include "sale/sale_catalog.h"
#include "sale/typed_entry.h"

#include <algorithm>

namespace sale {

namespace {
void notifyStockLimit(Navigator& navigator, const ProductModel& product) {
    navigator.notify({NoticeSeverity::Caution, QStringLiteral("Stock limit reached"),
                      QStringLiteral("You cannot add more than ") + product.quantity +
                          QStringLiteral(" units of ") + product.name});
}
}  // namespace

ScanOutcome handleScan(const ScanServices& services, const QString& scanned, DialogHandle* notFound,
                       qint64 units) {
    if (scanned.isEmpty()) {
        return ScanOutcome::Ignored;
    }
    qCInfo(lcSale).noquote() << "Scanned: " + scanned;

    Navigator& navigator = services.navigator;
    CartController& cart = services.cart;
    const ProductPtr product = services.catalog.productByBarcode(scanned);
    if (!product) {
        MessageDialogRequest request;
        request.title = QStringLiteral("NOT FOUND!");
        request.message = scanned;
        const DialogHandle shown = navigator.show(request);
        if (notFound) {
            *notFound = shown;
        }
        return ScanOutcome::NotFound;
    }

    // Read from the product just looked up, not from the one the cart line holds.
    const qint64 stock = stockLimit(product->quantity);
    // An existing line is handled before the out-of-stock check, so a product already in the cart
    // reports LimitReached, not OutOfStock, when its stock is gone.
    if (const CartItemPtr line = firstLineWithBarcode(cart.cartItems.value(), product->barcode)) {
        if (line->quantity < stock) {
            // With 2 in the line, a stock of 5 and 4 units scanned, `wanted` is 6: the line stops
            // at 5, the cashier is told, and the outcome is still CountedUp.
            const qint64 wanted = line->quantity + units;
            line->quantity = std::min(wanted, stock);
            cart.update();
            if (wanted > stock) {
                notifyStockLimit(navigator, *product);
            }
            return ScanOutcome::CountedUp;
        }
        notifyStockLimit(navigator, *product);
        return ScanOutcome::LimitReached;
    }
    if (stock < 1) {
        navigator.notify({NoticeSeverity::Error, QStringLiteral("Out of Stock"),
                          product->name + QStringLiteral(" is not available in stock.")});
        return ScanOutcome::OutOfStock;
    }
    // Comes before newCartLine because that only logs a bad price, while this tells the cashier.
    if (noticeUnsellable(*product, navigator)) {
        return ScanOutcome::Abandoned;
    }
    CartItemPtr line = newCartLine(product, true, services.clock);
    // The price has passed by now, so a null line means the product's tax did not read as a number
    // of at least zero.
    if (!line) {
        return ScanOutcome::Abandoned;
    }
    // Replaces the single unit newCartLine starts with. The stock is at least 1 here, so the cap
    // cannot bring the line to zero.
    line->quantity = std::min(units, stock);
    cart.addToCart(std::move(line));
    if (units > stock) {
        notifyStockLimit(navigator, *product);
    }
    return ScanOutcome::Added;
}

ScanOutcome handleTypedEntry(const ScanServices& services, const QString& typed,
                             const CartItemPtr& selected, DialogHandle* notFound) {
    const TypedEntry entry = parseTypedEntry(typed);
    // Text with neither code nor count also goes this way and comes back as Ignored, because
    // handleScan gets an empty code. Past this point `entry.units` is set.
    if (!entry.code.isEmpty() || !entry.units) {
        return handleScan(services, entry.code, notFound, entry.units.value_or(1));
    }
    if (!selected || !selected->product) {
        return ScanOutcome::Ignored;
    }
    const qint64 stock = stockLimit(selected->product->quantity);
    if (stock < 1) {
        return ScanOutcome::Ignored;
    }
    // The count replaces the line's quantity and is not added to it: "3*" on a line of 5 makes it
    // 3, or 2 with a stock of 2.
    selected->quantity = std::min(*entry.units, stock);
    services.cart.update();
    if (*entry.units > stock) {
        notifyStockLimit(services.navigator, *selected->product);
    }
    return ScanOutcome::CountedUp;
}

}  // namespace sale
