/*
 * Follows the cart, products, payment and store, and turns their signals into one changed().
 * Whoever shows the display then calls screen(), which gathers the current values and the clock's
 * time for customerScreen(). Cart signals first pass through onCartUpdated(), which compares
 * quantities with the previous call to find the line to highlight.
 */
#include "display/customer_view.h"

#include "checkout/counter_payment.h"
#include "checkout/payment_session.h"
#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "platform/clock.h"

CustomerView::CustomerView(CartController& cart, ProductsController& products,
                           CounterPayment& counter, StoreController& store, const Clock& clock,
                           QObject* parent)
    : QObject(parent), cart_(cart), counter_(counter), store_(store), clock_(clock) {
    thankYouEnd_.setSingleShot(true);
    connect(&thankYouEnd_, &QTimer::timeout, this, &CustomerView::changed);
    connect(&cart_, &CartController::updated, this, &CustomerView::onCartUpdated);
    connect(&cart_.cartItems, &ObservableSignal::changed, this, &CustomerView::onCartUpdated);
    // A product renamed elsewhere shows on its line at once.
    connect(&products, &ProductsController::updated, this, &CustomerView::changed);
    connect(&counter_, &CounterPayment::updated, this, &CustomerView::onCounterUpdated);
    connect(&store_, &StoreController::updated, this, &CustomerView::changed);
    connect(&store_.store, &ObservableSignal::changed, this, &CustomerView::changed);
    // Takes in lines already in the cart; the signal this emits has no listeners yet.
    onCartUpdated();
}

// Finds the line that grew since the last call. With quantities 2 and 1 becoming 2 and 2, the
// second is newest; if several grew, the last in the cart wins. A repeated call for the same
// change finds no growth and keeps newest_.
void CustomerView::onCartUpdated() {
    const QList<CartItemPtr>& lines = cart_.cartItems.value();
    std::shared_ptr<CartItemModel> grown;
    for (const CartItemPtr& line : lines) {
        qint64 before = 0;
        for (const auto& [seen, quantity] : seen_) {
            // A line that is gone locks to null and matches nothing, so a new line counts from 0.
            if (seen.lock() == line) {
                before = quantity;
                break;
            }
        }
        if (line->quantity > before) {
            grown = line;
        }
    }
    if (grown) {
        newest_ = grown;
    } else if (!lines.contains(newest_.lock())) {
        // The highlighted line was removed, so the last remaining one takes over; a mere decrease
        // leaves the highlight alone.
        newest_ = lines.isEmpty() ? std::weak_ptr<CartItemModel>() : lines.last();
    }
    seen_.clear();
    for (const CartItemPtr& line : lines) {
        seen_.emplace_back(line, line->quantity);
    }
    Q_EMIT changed();
}

void CustomerView::onCounterUpdated() {
    if (const auto& paid = counter_.lastPaid()) {
        const auto left = paid->at + display::kThankYouFor - clock_.now();
        if (left > decltype(left)::zero()) {
            // Rounded up, since a timer set a fraction short could fire while the thanks still
            // hold, with no later signal to end them: 7999.4 ms left starts 8000.
            thankYouEnd_.start(std::chrono::ceil<std::chrono::milliseconds>(left));
        }
    }
    Q_EMIT changed();
}

display::CustomerScreen CustomerView::screen() const {
    display::CustomerInput input;
    input.lines = cart_.cartItems.value();
    input.cartDiscount = cart_.cartDiscount;
    input.newest = newest_.lock().get();
    if (const PaymentSession* session = counter_.session()) {
        input.payment = display::PaymentShown{session->cashText.value(), session->change.value()};
    }
    if (const auto& paid = counter_.lastPaid()) {
        input.paid = display::PaidShown{paid->tendered, paid->change, paid->at};
    }
    input.now = clock_.now();
    return display::customerScreen(input);
}

QString CustomerView::storeName() const {
    const StorePtr& store = store_.store.value();
    return store ? store->name : QString();
}

QString CustomerView::logoUrl() const {
    const StorePtr& store = store_.store.value();
    return store ? store->logo : QString();
}
