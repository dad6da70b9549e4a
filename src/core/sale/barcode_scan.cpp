#include "sale/barcode_scan.h"

#include "controllers/cart_controller.h"
#include "controllers/registry.h"
#include "logging.h"
#include "models/product_model.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "sale/cart_actions.h"
#include "sale/cart_rules.h"
#include "sale/number_text.h"
#include "sale/sale_catalog.h"

namespace sale {

ScanOutcome handleScan(const QString& scanned, DialogHandle* notFound) {
    if (scanned.isEmpty()) {
        return ScanOutcome::Ignored;
    }
    qCInfo(lcSale).noquote() << "Scanned: " + scanned;

    Navigator& navigator = Registry::get<Navigator>();
    CartController& cart = Registry::get<CartController>();
    const ProductPtr product = Registry::get<SaleCatalog>().productByBarcode(scanned);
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

    const qint64 stock = stockLimit(product->quantity);
    if (const CartItemPtr line = firstLineWithBarcode(cart.cartItems.value(), product->barcode)) {
        if (line->quantity < stock) {
            ++line->quantity;
            cart.update();
            return ScanOutcome::CountedUp;
        }
        navigator.notify({NoticeSeverity::Caution, QStringLiteral("Stock limit reached"),
                          QStringLiteral("You cannot add more than ") + product->quantity +
                              QStringLiteral(" units of ") + product->name});
        return ScanOutcome::LimitReached;
    }
    if (stock < 1) {
        navigator.notify({NoticeSeverity::Error, QStringLiteral("Out of Stock"),
                          product->name + QStringLiteral(" is not available in stock.")});
        return ScanOutcome::OutOfStock;
    }
    if (noticeUnsellable(*product, navigator)) {
        return ScanOutcome::Abandoned;
    }
    CartItemPtr line = newCartLine(product, true, Registry::get<Clock>());
    if (!line) {
        return ScanOutcome::Abandoned;
    }
    cart.addToCart(std::move(line));
    return ScanOutcome::Added;
}

}  // namespace sale
