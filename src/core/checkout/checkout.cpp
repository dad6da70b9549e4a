/*
 * Turns a confirmed payment into a stored sale, then into a history entry, a shorter cart, a queue
 * entry to send and, if wanted, a receipt. confirm() runs the steps in a fixed order:
 * saveLocally() must succeed before the dialog closes, and showSaved() then works from the
 * document and fields which that save left in the members. Later the queue's signals for this
 * order id lead back to stage(), which reads the state from the database. Drawer and printer come
 * last, so the sale is already stored whatever they do.
 */
#include "checkout/checkout.h"

#include <algorithm>

#include "checkout/order_fields.h"
#include "checkout/order_numbers.h"
#include "checkout/receipt_printer.h"
#include "cloud/document_mapping.h"
#include "controllers/cart_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "sale/number_text.h"
#include "sale/sale_console.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "sync/sale_queue.h"
#include "text/date_time_text.h"

namespace {
const QString kOrders = QStringLiteral("order");

// A line without a product id has no stock to lower and is skipped, though it stays in the order.
// Lines of one product are not merged: 2 and 3 units of it give two decrements, not one of 5.
QList<StockDecrement> decrementsOf(const OrderDocument& document) {
    QList<StockDecrement> decrements;
    for (const SoldLine& sold : document.lines) {
        if (!sold.productId.isEmpty()) {
            decrements.append({sold.productId, sold.quantity});
        }
    }
    return decrements;
}

Notice notSavedNotice() {
    return {NoticeSeverity::Error, QStringLiteral("Sale not saved"),
            QStringLiteral("This computer could not save the sale. Nothing was charged; try OK "
                           "again.")};
}

// The method alone is not enough: tendersOf() gives a payment without tenders a cash tender read
// from its cash text, which is zero for "0". A sale paid 40 by another method and 10 in cash
// counts as cash.
bool paidInCash(const OrderDocument& document) {
    return std::any_of(document.payments.cbegin(), document.payments.cend(),
                       [](const Tender& tender) {
                           return tender.method == TenderMethod::Cash && !tender.amount.isZero();
                       });
}

Notice receiptNotPrintedNotice() {
    return {NoticeSeverity::Warning, QStringLiteral("Receipt not printed"),
            QStringLiteral("The sale is saved. Reprint the receipt from the sales history.")};
}
}  // namespace

// Members are initialised in the order of their declaration, so services_ must stay declared
// before orderId_, which draws on it.
Checkout::Checkout(CheckoutServices services, DialogHandle dialog, QObject* parent)
    : QObject(parent),
      services_(services),
      dialog_(dialog),
      orderId_(services_.numbers.newOrderId()) {
    // The queue reports on whichever sale it handled, so other ids are ignored. The new stage is
    // read through stage(), not inferred from the signal.
    const auto reportQueued = [this](const QString& orderId) {
        if (orderId == orderId_) {
            Q_EMIT stageChanged(stage());
        }
    };
    connect(&services_.queue, &SaleQueue::saleSent, this, reportQueued);
    connect(&services_.queue, &SaleQueue::saleRefused, this, reportQueued);
}

Checkout::Stage Checkout::stage() const {
    if (!saved_) {
        return Stage::Open;
    }
    std::optional<QueuedSale::State> state;
    try {
        state = services_.database.saleState(orderId_);
    } catch (const StorageError& error) {
        saleConsoleWarning(QString::fromLatin1("Reading the sale's queue entry failed: ") +
                           QString::fromUtf8(error.what()));
    }
    // A missing row or a failed read counts as Waiting, so a stored sale is never reported as Open
    // again.
    switch (state.value_or(QueuedSale::State::Waiting)) {
        case QueuedSale::State::Sent:
            return Stage::Sent;
        case QueuedSale::State::Refused:
            return Stage::Refused;
        case QueuedSale::State::Waiting:
            break;
    }
    return Stage::SavedLocally;
}

bool Checkout::saveLocally(const Payment& payment) {
    const QList<CartItemPtr> cart = services_.cart.cartItems.value();
    const UserPtr user = services_.user.user.value();
    const StorePtr store = services_.store.store.value();
    // Each attempt draws a new number, even if the save then fails. A retry therefore gets a later
    // number but keeps the same orderId_.
    const QString orderNo = services_.numbers.next(services_.clock.nowLocal());
    const QString datetime = localDateTimeText(services_.clock.now());
    OrderDocument document = buildOrderDocument(
        orderNo, cart, payment, user ? user->user : QString(), store ? store->storeId : QString(),
        datetime, services_.cart.cartDiscount);
    QueuedSale sale;
    sale.orderId = orderId_;
    sale.order = orderFields(document);
    sale.decrements = decrementsOf(document);
    sale.savedAt = datetime;
    try {
        services_.database.saveSale(sale);
    } catch (const StorageError& error) {
        saleConsoleWarning(QString::fromLatin1("Saving the sale failed: ") +
                           QString::fromUtf8(error.what()));
        services_.navigator.notify(notSavedNotice());
        return false;
    }
    // The members change only after saveSale() has returned, so a failed save leaves the checkout
    // Open. They are set before the signal because a listener may ask for stage() or document() at
    // once.
    document_ = std::move(document);
    savedFields_ = std::move(sale.order);
    saved_ = true;
    Q_EMIT stageChanged(Stage::SavedLocally);
    return true;
}

void Checkout::showSaved() {
    // The shown stock follows when the queue takes the sale: its units then wait.
    // The sale is listed in the history at once, its record made from the fields as saved
    // (after the dialog has closed: the cashier does not wait for it).
    FirestoreDocument own;
    own.name = kOrders + QLatin1Char('/') + orderId_;
    own.id = orderId_;
    // The fields are moved out, so this step can run only once per sale.
    own.fields = std::move(savedFields_);
    try {
        services_.orders.orders.ref().append(orderFromDocument(own));
        services_.orders.update();
    } catch (const DocumentMappingError& error) {
        // Not expected of an order made here; the sale is kept all the same.
        saleConsoleWarning(QString::fromLatin1("The sale's history record cannot be made: ") +
                           error.message());
    }

    // Exactly the sold lines leave the cart; lines added meanwhile stay.
    QList<CartItemPtr>& lines = services_.cart.cartItems.ref();
    for (const SoldLine& sold : std::as_const(document_.lines)) {
        lines.removeOne(sold.line);
    }
    services_.cart.update();
}

QCoro::Task<bool> Checkout::confirm(Payment payment) {
    if (saved_) {
        co_return false;
    }
    // Nothing is awaited between the saved_ check and the save that sets it, so a second confirm()
    // cannot slip in and store the sale twice.
    if (!saveLocally(payment)) {
        co_return false;
    }
    services_.navigator.close(dialog_);
    showSaved();
    services_.queue.saleSaved(orderId_);

    const bool printing =
        services_.preferences.readBool(LocalPreferences::kReceipt).value_or(false);
    ReceiptPrinter& printer = services_.printer;
    // Cash goes into the drawer: it opens whether or not a receipt prints.
    if (paidInCash(document_)) {
        co_await printer.kickDrawer();
    }
    if (printing) {
        const OrderPtr receipt = receiptRecord(document_, localDateTimeText(services_.clock.now()));
        receipt->id = orderId_;  // the till's code, printed beside the number
        // Taken before the wait, so that nothing after it reads a member of this checkout.
        Navigator& navigator = services_.navigator;
        const bool printed = co_await printer.print(receipt);
        if (!printed) {
            navigator.notify(receiptNotPrintedNotice());
        }
    }
    // A receipt that did not print still gives true, since the result speaks only of the save.
    co_return true;
}
