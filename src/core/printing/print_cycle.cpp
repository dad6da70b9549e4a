#include "printing/print_cycle.h"

#include <QLocale>
#include <QStringList>
#include <exception>
#include <functional>

#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "logging.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "printing/receipt_layout.h"
#include "printing/return_receipt.h"
#include "text/date_time_text.h"

namespace {

QString deviceListText(const QList<PrinterDevice>& devices) {
    QStringList entries;
    for (const PrinterDevice& device : devices) {
        entries.append(device.name + QStringLiteral(" (") + device.address + QLatin1Char(')'));
    }
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Connects `link` to the store's printer. A print cycle passes the list it already made (it
// outlives the call), so the devices are listed only once per cycle.
QCoro::Task<bool> connectToStorePrinter(StoreController& store, PrinterLink& link,
                                        const QList<PrinterDevice>* listed) {
    try {
        const QString address = store.store.value() ? store.store.value()->printerMac : QString();
        qCInfo(lcPrint).noquote() << "Printer address:" << address;
        const bool alreadyConnected = link.isConnected();
        qCInfo(lcPrint).noquote() << "Printer link:" << link.describe()
                                  << "connected:" << alreadyConnected;
        // Kept out of a conditional expression: GCC 12 destroys coroutine temporaries of
        // one twice.
        QList<PrinterDevice> devices;
        if (listed) {
            devices = *listed;
        } else {
            devices = co_await link.listDevices(address);
        }
        qCInfo(lcPrint).noquote() << "Devices:" << deviceListText(devices);
        const bool connected = co_await link.connectTo(address);
        if (!connected) {
            qCWarning(lcPrint).noquote() << "Could not connect to the printer" << address;
        }
        co_return connected;
    } catch (const std::exception& error) {
        qCWarning(lcPrint).noquote() << "Connecting to the printer failed:" << error.what();
    }
    co_return false;
}

// Ends a cycle the same way whatever happened before: release the link (a Bluetooth link
// stays open a short while for the next print, the others disconnect), close the overlay.
// True when the link ended well: a network printer has a receipt only once it closed the
// connection in order after the last byte.
QCoro::Task<bool> endCycle(PrinterLink& link, Navigator& navigator, DialogHandle overlay) {
    bool ended = false;
    try {
        ended = co_await link.release();
    } catch (const std::exception& error) {
        qCWarning(lcPrint).noquote() << "Disconnecting the printer failed:" << error.what();
    }
    if (overlay != DialogHandle()) {
        navigator.close(overlay);
    }
    co_return ended;
}

// The receipt as it prints now; what it had to print differently goes to the console.
QByteArray receiptBytes(const OrderModel& order, const StoreController& store,
                        const UserController& user, const ProductsController& products,
                        ReceiptKind kind) {
    const BuiltReceipt receipt = buildReceipt(
        order, store.store.value() ? *store.store.value() : StoreModel{},
        user.user.value() ? *user.user.value() : UserModel{}, products.products.value(), kind);
    for (const QString& warning : receipt.warnings) {
        qCWarning(lcPrint).noquote() << warning;
    }
    return receipt.bytes;
}

// One print cycle under the "printing" overlay: connect, write, release. The connection
// goes straight to the printer's address: it is still open from a print a moment ago, or
// the system reaches the printer by its address; only when that fails are the devices
// listed (until the printer is seen) before connecting again. The bytes are made once the
// printer is connected, so a receipt shows the details of that moment.
// Without `showOverlay` (a drawer kick, which prints nothing) the screen stays as it is.
QCoro::Task<bool> printCycle(PrintServices services, std::function<QByteArray()> bytes,
                             bool showOverlay = true) {
    PrinterLink& link = services.link;
    StoreController& store = services.store;
    const DialogHandle overlay =
        showOverlay ? services.navigator.show(OverlayRequest::ReceiptPrinting) : DialogHandle();
    bool printed = false;
    try {
        const QString address = store.store.value() ? store.store.value()->printerMac : QString();
        const bool kept = link.isConnected();
        bool connected = co_await link.connectTo(address);
        if (connected) {
            qCInfo(lcPrint).noquote()
                << (kept ? "Printing over the open connection to" : "Connected straight to")
                << address;
        } else {
            const QList<PrinterDevice> devices = co_await link.listDevices(address);
            qCInfo(lcPrint).noquote() << "Bluetooth devices found:" << devices.size();
            connected = co_await connectToStorePrinter(store, link, &devices);
        }
        if (connected) {
            printed = co_await link.write(bytes());
        }
    } catch (const std::exception& error) {
        qCWarning(lcPrint).noquote() << "Printing failed:" << error.what();
    }
    const bool ended = co_await endCycle(link, services.navigator, overlay);
    co_return printed&& ended;
}

}  // namespace

PrintCycle::PrintCycle(PrintServices services) : services_(services) {}

QCoro::Task<bool> PrintCycle::printReceipt(OrderPtr order, ReceiptKind kind) {
    if (!order) {
        qCWarning(lcPrint) << "No order was given to print";
        co_return false;
    }
    // Only these outlive a suspension; `this` may be gone by then (a reprint is not awaited).
    const PrintServices services = services_;
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    std::function<QByteArray()> bytes = [order, services, kind] {
        return receiptBytes(*order, services.store, services.user, services.products, kind);
    };
    const bool printed = co_await printCycle(services, std::move(bytes));
    if (!printed) {
        qCWarning(lcPrint).noquote() << "The receipt of order" << order->orderNo << "did not print";
    }
    co_return printed;
}

QCoro::Task<bool> PrintCycle::printDocument(QByteArray bytes, QString what, bool showOverlay) {
    std::function<QByteArray()> ready = [bytes] { return bytes; };
    const bool printed = co_await printCycle(services_, std::move(ready), showOverlay);
    if (!printed) {
        qCWarning(lcPrint).noquote() << what << "did not print";
    }
    co_return printed;
}

QCoro::Task<bool> PrintCycle::printReturn(const FirestoreFields& refund, ReceiptKind kind) {
    return printDocument(returnReceipt(refund, kind), QStringLiteral("the return receipt"));
}

QCoro::Task<bool> PrintCycle::connectPrinter() {
    return connectToStorePrinter(services_.store, services_.link, nullptr);
}

QCoro::Task<QList<PrinterDevice>> PrintCycle::listDevices() {
    return services_.link.listDevices();
}

QCoro::Task<bool> PrintCycle::testPrint() {
    const PrintServices services = services_;
    PrinterLink& link = services.link;
    const QString now = localDateTimeText(services.clock.now());

    const DialogHandle overlay = services.navigator.show(OverlayRequest::TestPagePrinting);
    qCInfo(lcPrint) << "Connecting to printer";
    co_await connectToStorePrinter(services.store, link, nullptr);
    qCInfo(lcPrint) << "Connected to printer";

    const QList<QByteArray> parts = testPage(now);
    const bool heading = co_await link.write(parts.at(0));
    const bool dated = co_await link.write(parts.at(1));
    bool printed = heading && dated;
    const bool ended = co_await endCycle(link, services.navigator, overlay);
    printed = printed && ended;
    if (!printed) {
        qCWarning(lcPrint) << "The test page did not print";
    }
    co_return printed;
}

QCoro::Task<> tellIfNotPrinted(Navigator& navigator, QCoro::Task<bool> print) {
    const bool printed = co_await std::move(print);
    if (printed) {
        co_return;
    }
    navigator.notify({NoticeSeverity::Warning, QStringLiteral("Receipt not printed"),
                      QStringLiteral("Check that the printer is on and in reach, then "
                                     "print again.")});
}

QList<QByteArray> PrintCycle::testPage(const QString& localDateTime) {
    const QString dateLine = QStringLiteral("Date / Time: ") + formatDate(localDateTime) +
                             QStringLiteral("\n-----------------------------\n\n\n\n");
    return {QByteArrayLiteral("\n\n PRINT TEST \n -----------------------------\n\n"),
            dateLine.toLatin1()};
}

QString PrintCycle::formatDate(const QString& localDateTime) {
    const std::optional<LocalMicros> at = parseLocalDateTimeText(localDateTime);
    if (!at) {
        return localDateTime;
    }
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(toDateTime(*at), QStringLiteral("ddd, dd MMM yyyy  HH:mm"));
}

QByteArray PrintCycle::receipt(const OrderModel& order, ReceiptKind kind) const {
    return receiptBytes(order, services_.store, services_.user, services_.products, kind);
}

QByteArray PrintCycle::returnReceipt(const FirestoreFields& refund, ReceiptKind kind) const {
    const BuiltReceipt receipt = buildReturnReceipt(
        refund, services_.store.store.value() ? *services_.store.store.value() : StoreModel{},
        services_.user.user.value() ? *services_.user.user.value() : UserModel{}, kind);
    for (const QString& warning : receipt.warnings) {
        qCWarning(lcPrint).noquote() << warning;
    }
    return receipt.bytes;
}
