// Checkout: a confirmed cash payment becomes one order document, a receipt and lower stock.
#include <algorithm>
#include <utility>

#include "checkout/document_id.h"
#include "checkout/order_fields.h"
#include "checkout/sale_console.h"
#include "checkout/stock_transaction.h"
#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "helpers/date_time_text.h"
#include "helpers/methods.h"
#include "helpers/printer_bluetooth_helper.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "preferences/local_preferences.h"

// Braced lists are built outside the coroutines: GCC 12 fails on them inside one.
namespace {
const QString kOrders = QStringLiteral("order");

const Clock& saleClock() {
    static const SystemClock system;
    const Clock* registered = Registry::current().find<Clock>();
    return registered ? *registered : system;
}

QString nowText() {
    return localDateTimeText(saleClock().now());
}

bool receiptPrintingOn() {
    const LocalPreferences* preferences = Registry::current().find<LocalPreferences>();
    return preferences && preferences->readBool(LocalPreferences::kReceipt).value_or(false);
}

QString errorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

ProductPtr loadedProduct(const QList<ProductPtr>& products, const QString& productId) {
    for (const ProductPtr& product : products) {
        if (product && product->productId == productId) {
            return product;
        }
    }
    return nullptr;
}

QList<StockDecrement> oneDecrement(const QString& productId, qint64 units) {
    QList<StockDecrement> decrements;
    decrements.append(StockDecrement{productId, units});
    return decrements;
}

// The stock changes of a sale: its lines whose product is loaded here.
QList<StockDecrement> loadedDecrements(const OrderDocument& document,
                                       const QList<ProductPtr>& products) {
    QList<StockDecrement> decrements;
    for (const SoldLine& sold : document.lines) {
        if (loadedProduct(products, sold.productId)) {
            decrements.append(StockDecrement{sold.productId, sold.quantity});
        }
    }
    return decrements;
}

// The outcome of a product's decrement; decrementStock() gives one for every product handed in.
const StockOutcome* outcomeOf(const std::vector<StockOutcome>& outcomes, const QString& productId) {
    static const StockOutcome missing{QString(), false, {}, {}, QStringLiteral("no outcome")};
    const auto it = std::find_if(outcomes.begin(), outcomes.end(), [&](const StockOutcome& known) {
        return known.productId == productId;
    });
    return it == outcomes.end() ? &missing : &*it;
}

void tellReceiptNotPrinted() {
    if (auto* navigator = Registry::current().find<Navigator>()) {
        navigator->notify({QStringLiteral("Receipt not printed"),
                           QStringLiteral("The sale is saved. Reprint the receipt from the "
                                          "sales history."),
                           QColor::fromRgba(0xFFEF7736), Qt::white});
    }
}

QCoro::Task<bool> printReceipt(OrderPtr order) {
    PrinterBluetoothHelper printer;
    const bool printed = co_await printer.printReceipt(order);
    co_return printed;
}
}  // namespace

QString Methods::generateOrderNumber() const {
    return orderNumberAt(saleClock().nowLocal());
}

QCoro::Task<bool> Methods::payNow(QString cashText, QString changeText, Money total, Money tax,
                                  Money subtotal) {
    auto attempt = std::make_shared<CheckoutAttempt>();
    attempt->orderId = generateDocumentId();
    attempt->openDialogs = 1;  // whatever dialog is on top is taken for the payment's
    co_return co_await payNow(Payment{cashText, changeText, total, tax, subtotal}, attempt);
}

QCoro::Task<bool> Methods::payNow(Payment payment, std::shared_ptr<CheckoutAttempt> attempt) {
    if (attempt->completed) {
        co_return true;
    }
    FirestoreClient& client = Registry::get<FirestoreClient>();

    // 1-2. The number and the document. A confirmation after a failed attempt keeps that
    // attempt's number and time, since the order may already be stored under them.
    // No conditional expressions with temporaries here: GCC 12 destroys them twice inside a
    // coroutine.
    const QList<CartItemPtr> cart = cart_.cartItems.value();
    QString orderNo;
    QString datetime;
    if (attempt->sent && holdsSameLines(*attempt->sent, cart)) {
        orderNo = attempt->sent->orderNo;
        datetime = attempt->sent->datetime;
    } else {
        orderNo = generateOrderNumber();
        datetime = nowText();
    }
    OrderDocument document = buildOrderDocument(orderNo, cart, payment, user_.user.value()->user,
                                                store_.store.value()->storeId, datetime);
    attempt->sent = document;

    // The stock transaction (begun when the dialog opened, or now) is prepared while the order
    // is being written, so lowering the stock later waits for fewer requests. Without a
    // receipt to print the stock step follows at once, so the products are read then too
    // (reading locks them until the commit).
    const bool printing = receiptPrintingOn();
    attempt->stockTransactionTaken = true;
    QCoro::Task<PreparedStock> preparing =
        prepareStock(client, loadedDecrements(document, products_.products.value()), !printing,
                     std::exchange(attempt->stockTransaction, QString()));
    std::optional<CloudError> failure;
    try {
        co_await client.create(kOrders, attempt->orderId, orderFields(document));
    } catch (const CloudError& error) {
        failure = error;
    }
    if (failure && failure->status() == QLatin1String("ALREADY_EXISTS")) {
        // An earlier attempt was stored and only its answer was lost: go on with that order.
        saleConsole(QString::fromLatin1("Order %1 was already stored").arg(attempt->orderId));
        failure.reset();
        std::optional<CloudError> readFailure;
        try {
            const FirestoreDocument stored = co_await client.get(kOrders, attempt->orderId);
            adoptStoredOrder(stored.fields, document);
        } catch (const CloudError& error) {
            readFailure = error;
        }
        if (readFailure) {
            saleConsoleWarning(QString::fromLatin1("Reading back the stored order failed: ") +
                               errorText(*readFailure));
        }
    }
    PreparedStock prepared = co_await std::move(preparing);
    if (failure) {
        saleConsoleWarning(QString::fromLatin1("Adding the order failed: ") + errorText(*failure));
        co_await releasePreparedStock(client, std::move(prepared));
        co_return false;
    }
    // The order is stored; the steps below always run to their end.
    attempt->completed = true;

    // 3-5. The receipt, printed from a record stamped after the order was stored. A receipt
    // that does not print leaves the sale as it is; it can be reprinted from the history.
    const OrderPtr receipt = receiptRecord(document, nowText());
    if (printing) {
        const bool printed = co_await printReceipt(receipt);
        if (!printed) {
            tellReceiptNotPrinted();
        }
    }

    // 6-7. The stock of what was sold, then the dialog.
    co_await lowerStockOfSale(document, std::move(prepared));
    closePaymentDialog(*attempt);
    co_return true;
}

QCoro::Task<> Methods::lowerStockOfSale(const OrderDocument& document, PreparedStock prepared) {
    // Exactly the sold lines leave the cart; lines added meanwhile stay.
    QList<CartItemPtr>& lines = cart_.cartItems.ref();
    for (const SoldLine& sold : document.lines) {
        lines.removeOne(sold.line);
    }
    cart_.update();

    // The decrements of the sale go out together; the console tells each line in cart order.
    QList<StockDecrement> decrements;
    QList<ProductPtr> targets;
    for (const SoldLine& sold : document.lines) {
        ProductPtr product = loadedProduct(products_.products.value(), sold.productId);
        targets.append(product);
        if (product) {
            decrements.append({sold.productId, sold.quantity});
        }
    }
    FirestoreClient& client = Registry::get<FirestoreClient>();
    const std::vector<StockOutcome> outcomes =
        co_await decrementStock(client, decrements, {}, std::move(prepared));
    for (qsizetype i = 0; i < document.lines.size(); ++i) {
        const QString& productId = document.lines[i].productId;
        saleConsole(QString::fromLatin1("Processing item: ") + productId);
        const ProductPtr& product = targets[i];
        if (!product) {
            saleConsoleWarning(QString::fromLatin1("Error reducing stock for item %1: the product "
                                                   "is not loaded")
                                   .arg(productId));
            continue;
        }
        const StockOutcome* outcome = outcomeOf(outcomes, productId);
        if (!outcome->reduced) {
            saleConsoleWarning(QString::fromLatin1("Error reducing stock for item %1: %2")
                                   .arg(productId, outcome->error));
            continue;
        }
        saleConsole(outcome->before);
        product->quantity = outcome->after;
        saleConsole(outcome->before);
        saleConsole(QString::fromLatin1("Stock reduced successfully for: ") + productId);
    }
    products_.update();
}

QCoro::Task<> Methods::reduceStock(QString productId, qint64 unitsSold) {
    ProductPtr product = loadedProduct(products_.products.value(), productId);
    if (!product) {
        saleConsoleWarning(
            QString::fromLatin1("Error reducing stock for item %1: the product is not loaded")
                .arg(productId));
        co_return;
    }
    const std::vector<StockOutcome> outcomes = co_await decrementStock(
        Registry::get<FirestoreClient>(), oneDecrement(productId, unitsSold));
    const StockOutcome& outcome = outcomes.front();
    if (!outcome.reduced) {
        saleConsoleWarning(QString::fromLatin1("Error reducing stock for item %1: %2")
                               .arg(productId, outcome.error));
        co_return;
    }
    saleConsole(outcome.before);
    product->quantity = outcome.after;
    products_.update();
    saleConsole(outcome.before);
    saleConsole(QString::fromLatin1("Stock reduced successfully for: ") + productId);
}

void Methods::closePaymentDialog(CheckoutAttempt& attempt) {
    if (attempt.openDialogs <= 0) {
        return;
    }
    --attempt.openDialogs;
    if (auto* navigator = Registry::current().find<Navigator>()) {
        navigator->closeTop();
    }
}
