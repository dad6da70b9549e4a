/*
 * Puts the current sale aside in the local database and brings it back later. The stored carts are
 * also held in carts_, which is loaded at construction and then changed along with the database.
 * Both directions change the database first, and the memory and the cart only after that has
 * succeeded, so a storage error leaves the sale where it was. Resuming checks each line against
 * the current product list, and a line that is cut or left out is reported in a notice.
 */
#include "sale/parked_carts.h"

#include <algorithm>

#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "sale/discount.h"
#include "sale/number_text.h"
#include "sale/sale_console.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "text/date_time_text.h"

namespace sale {

// Each line is built with a null product, so the total comes from the parked quantity, price, tax
// and discounts alone and does not follow later changes to the product.
Money parkedTotal(const ParkedCartRow& cart) {
    QList<CartItemPtr> lines;
    for (const ParkedLineRow& line : cart.lines) {
        lines.append(std::make_shared<CartItemModel>(CartItemModel{
            nullptr, line.quantity, line.price, line.tax, line.addedAt, line.discount}));
    }
    return priceCart(lines, cart.cartDiscount).total;
}

qint64 parkedUnits(const ParkedCartRow& cart) {
    qint64 units = 0;
    for (const ParkedLineRow& line : cart.lines) {
        units += line.quantity;
    }
    return units;
}

ResumedLines resumedLines(const ParkedCartRow& cart, const QList<ProductPtr>& products) {
    ResumedLines resumed;
    for (const ParkedLineRow& parked : cart.lines) {
        ProductPtr product;
        // Products are matched by id, so one renamed since parking is still found.
        for (const ProductPtr& candidate : products) {
            if (candidate->productId == parked.productId) {
                product = candidate;
                break;
            }
        }
        if (!product) {
            // With no product found, the name stored at parking is all that can tell the cashier
            // which line is meant.
            resumed.changes.append(parked.name + QStringLiteral(" is no longer in the store."));
            continue;
        }
        // A stock text that is not a whole number counts as 0 here, so its line is left out like a
        // sold-out one.
        const qint64 stock = stockLimit(product->quantity);
        if (stock < 1) {
            resumed.changes.append(product->name + QStringLiteral(" is out of stock."));
            continue;
        }
        auto line = std::make_shared<CartItemModel>();
        line->product = product;
        line->quantity = parked.quantity;
        line->price = parked.price;
        line->tax = parked.tax;
        line->addedAt = parked.addedAt;
        line->discount = parked.discount;
        // With 5 parked and 3 in stock, the line comes back with 3 and the change says "only 3 in
        // stock".
        if (line->quantity > stock) {
            resumed.changes.append(
                QStringLiteral("%1: only %2 in stock.").arg(product->name).arg(stock));
            line->quantity = stock;
        }
        resumed.lines.append(std::move(line));
    }
    return resumed;
}

}  // namespace sale

ParkedCarts::ParkedCarts(LocalDatabase& database, CartController& cart,
                         ProductsController& products, Navigator& navigator, const Clock& clock)
    : database_(database), cart_(cart), products_(products), navigator_(navigator), clock_(clock) {
    reload();
}

void ParkedCarts::reload() {
    try {
        // The rows are read before carts_ is assigned, so a failed read leaves the earlier list in
        // place.
        const std::vector<ParkedCartRow> rows = database_.parkedCarts();
        carts_ = QList<ParkedCartRow>(rows.begin(), rows.end());
    } catch (const StorageError& error) {
        // The rows stay in the file; only this run cannot show them.
        saleConsoleWarning(QStringLiteral("Reading the parked carts failed: ") +
                           QString::fromUtf8(error.what()));
    }
}

// Compares whole local days: for 5 March, a cart parked on 4 March is listed and one parked on 5
// March is not.
QList<ParkedCartRow> ParkedCarts::parkedBefore(const QDate& day) const {
    QList<ParkedCartRow> earlier;
    for (const ParkedCartRow& cart : carts_) {
        const std::optional<QDate> parkedOn = localDateOfText(cart.parkedAt);
        // A time that does not read is listed too: better one line too many than a cart
        // forgotten.
        if (!parkedOn || *parkedOn < day) {
            earlier.append(cart);
        }
    }
    return earlier;
}

QDate ParkedCarts::today() const {
    return clock_.nowLocal().date();
}

bool ParkedCarts::park(const QString& note) {
    const QList<CartItemPtr>& lines = cart_.cartItems.value();
    if (lines.isEmpty()) {
        return false;
    }
    ParkedCartRow row;
    row.parkedAt = localDateTimeText(clock_.now());
    row.note = note.trimmed();
    for (const CartItemPtr& line : lines) {
        row.lines.append({line->product->productId, line->product->name, line->quantity,
                          line->price, line->tax, line->addedAt, line->discount});
    }
    row.cartDiscount = cart_.cartDiscount;
    try {
        // The id given by the database goes into the row kept in memory, since resume() finds the
        // cart by it.
        row.id = database_.parkCart(row);
    } catch (const StorageError& error) {
        saleConsoleWarning(QStringLiteral("Parking the cart failed: ") +
                           QString::fromUtf8(error.what()));
        navigator_.notify({NoticeSeverity::Error, QStringLiteral("Sale not parked"),
                           QStringLiteral("This computer could not keep it; it stays in the "
                                          "cart.")});
        return false;
    }
    carts_.append(std::move(row));
    cart_.cartItems.ref().clear();
    cart_.update();
    update();
    return true;
}

ParkedCarts::Resume ParkedCarts::resume(qint64 id) {
    if (!cart_.cartItems.value().isEmpty()) {
        return Resume::CartNotEmpty;
    }
    const auto found = std::find_if(carts_.cbegin(), carts_.cend(),
                                    [id](const ParkedCartRow& cart) { return cart.id == id; });
    if (found == carts_.cend()) {
        return Resume::Gone;
    }
    // The stock check reads every product, so the list must be whole.
    products_.completeList();
    sale::ResumedLines resumed = sale::resumedLines(*found, products_.products.value());
    try {
        if (!database_.removeParkedCart(id)) {
            // The database no longer has this cart, so carts_ is out of date. Reloading can
            // replace the list, after which `found` must not be used.
            reload();
            update();
            return Resume::Gone;
        }
    } catch (const StorageError& error) {
        saleConsoleWarning(QStringLiteral("Taking back the parked cart failed: ") +
                           QString::fromUtf8(error.what()));
        navigator_.notify({NoticeSeverity::Error, QStringLiteral("Parked sale not taken back"),
                           QStringLiteral("This computer could not take it out of the parked "
                                          "list; it stays parked.")});
        return Resume::NotSaved;
    }
    // Copied before the erase, which destroys the row that `found` points to.
    const Discount cartDiscount = found->cartDiscount;
    carts_.erase(found);
    cart_.cartItems.ref().append(resumed.lines);
    // If no line could come back, the cart stays empty and is given no discount.
    if (!resumed.lines.isEmpty()) {
        cart_.cartDiscount = cartDiscount;
    }
    cart_.update();
    update();
    if (resumed.changes.isEmpty()) {
        return Resume::Done;
    }
    navigator_.notify({NoticeSeverity::Caution, QStringLiteral("Stock changed while parked"),
                       resumed.changes.join(QLatin1Char(' '))});
    return Resume::Adjusted;
}
