/*
 * Lowers cart lines to the stock shown for their product each time the products holder announces
 * an update. check() walks the cart's own list in place, cutting or removing lines and collecting
 * one notice for each line it touches. After the walk it calls update() on the cart and then sends
 * the notices; when no line changed it does neither.
 */
#include "stock/cart_stock_guard.h"

#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "platform/navigator.h"
#include "sale/number_text.h"

CartStockGuard::CartStockGuard(ProductsController& products, CartController& cart,
                               Navigator& navigator, QObject* parent)
    : QObject(parent), products_(products), cart_(cart), navigator_(navigator) {
    connect(&products_, &Holder::updated, this, &CartStockGuard::check);
}

void CartStockGuard::check() {
    QList<CartItemPtr>& lines = cart_.cartItems.ref();
    QStringList notices;
    bool changed = false;
    for (qsizetype i = 0; i < lines.size();) {
        const CartItemPtr& line = lines.at(i);
        // An unreadable stock text is left alone: nothing says how much is there.
        const std::optional<qint64> stock =
            line->product ? sale::readWholeNumber(line->product->quantity) : std::nullopt;
        if (!stock || line->quantity <= *stock) {
            ++i;
            continue;
        }
        changed = true;
        const QString& name = line->product->name;
        if (*stock <= 0) {
            notices << name + QStringLiteral(" is out of stock: its line was taken out");
            // `line` refers to the entry removed here, so nothing may read it afterwards. `i`
            // stays put because the next line slides into this index.
            lines.removeAt(i);
            continue;
        }
        line->quantity = *stock;
        notices << QStringLiteral("Only %1 %2 left: the line now holds %1").arg(*stock).arg(name);
        ++i;
    }
    if (!changed) {
        return;
    }
    cart_.update();
    for (const QString& notice : std::as_const(notices)) {
        navigator_.notify({NoticeSeverity::Caution, QStringLiteral("Stock changed"), notice});
    }
}
