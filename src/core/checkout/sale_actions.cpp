/*
 * Runs the till's actions around a sale: paying, reprinting, printing a return and opening the
 * drawer. Both ways of paying build a new Checkout per sale; the dialog's lives in its
 * PaymentSession, the direct cash one in the coroutine's frame. Printing and drawer actions work
 * on what is already stored, so a printer failure changes no record. `services` is held by
 * reference across suspensions and must outlive every task started here.
 */
#include "checkout/sale_actions.h"

#include <memory>

#include "checkout/checkout.h"
#include "checkout/counter_payment.h"
#include "checkout/payment_session.h"
#include "checkout/receipt_printer.h"
#include "cloud/document_mapping.h"
#include "controllers/cart_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/user_controller.h"
#include "logging.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "printing/print_cycle.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "text/date_time_text.h"

namespace checkout {

void openPaymentDialog(CheckoutServices& services, Money total, Money tax, Money subtotal) {
    Navigator& navigator = services.navigator;
    if (services.cart.cartItems.value().isEmpty() || navigator.openCount() > 0) {
        return;
    }
    // The dialog request needs the session and the dialog's handle exists only once it is shown,
    // so the checkout starts with an empty handle and receives the real one right after show().
    auto session = PaymentSession::create(total, tax, subtotal,
                                          std::make_unique<Checkout>(services, DialogHandle()));
    const DialogHandle dialog = navigator.show(PaymentDialogRequest{session});
    session->checkout().setDialog(dialog);
    services.counter.follow(session);
}

QCoro::Task<bool> payCash(CheckoutServices& services, QString cashText, QString changeText,
                          Money total, Money tax, Money subtotal) {
    // The frame owns the checkout until it has printed the receipt.
    auto checkout = std::make_unique<Checkout>(services, DialogHandle());
    const Payment payment{cashText, changeText, total, tax, subtotal};
    const bool saved = co_await checkout->confirm(payment);
    co_return saved;
}

OrderPtr lastSale(CheckoutServices& services) {
    const std::optional<QueuedSale> last = services.database.lastSale();
    if (!last) {
        return nullptr;
    }
    // The listed order comes first, so the reprint uses the same object the history shows.
    if (OrderPtr listed = services.orders.orders.value().find(last->orderId)) {
        return listed;
    }
    // Not listed (the history was downloaded anew without it yet): as it was saved.
    FirestoreDocument saved;
    saved.name = QStringLiteral("order/") + last->orderId;
    saved.id = last->orderId;
    saved.fields = last->order;
    return orderFromDocument(saved);
}

QCoro::Task<> reprintLastReceipt(CheckoutServices& services) {
    const OrderPtr last = lastSale(services);
    Navigator& navigator = services.navigator;
    if (!last) {
        navigator.notify({NoticeSeverity::Warning, QStringLiteral("No receipt to reprint"),
                          QStringLiteral("No sale has been made on this till yet.")});
        co_return;
    }
    co_await tellIfNotPrinted(navigator, services.printer.print(last));
}

// `refund` is taken by value so that it lives in this coroutine's frame: printReturn() receives
// only a reference, which must hold until printing ends.
QCoro::Task<> printReturnReceipt(CheckoutServices& services, FirestoreFields refund) {
    co_await tellIfNotPrinted(services.navigator, services.printer.printReturn(refund));
}

QCoro::Task<bool> openDrawerWithoutSale(CheckoutServices& services, QString reason) {
    const UserPtr user = services.user.user.value();
    try {
        // Recorded before the kick, so the drawer does not open without an entry. If storing
        // fails, the cashier is told and the printer is not contacted.
        services.database.recordDrawerOpening(localDateTimeText(services.clock.now()),
                                              user ? user->user : QString(), reason.trimmed());
    } catch (const StorageError& error) {
        qCWarning(lcSale).noquote() << "Recording the drawer opening failed:" << error.what();
        services.navigator.notify({NoticeSeverity::Error, QStringLiteral("Drawer not opened"),
                                   QStringLiteral("This computer could not record the opening.")});
        co_return false;
    }
    ReceiptPrinter& printer = services.printer;
    // The result is dropped on purpose: without a drawer, or with the printer off, the opening
    // still counts as recorded and the answer stays true.
    co_await printer.kickDrawer();
    co_return true;
}

}  // namespace checkout
