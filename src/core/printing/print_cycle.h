#pragma once

#include <qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "cloud/firestore_value.h"
#include "models/order_model.h"
#include "printing/printer_link.h"
#include "printing/receipt_layout.h"

class Clock;
class Navigator;
class ProductsController;
class StoreController;
class UserController;

// What a print cycle works with: the link to the printer, the navigator that shows the
// "printing" overlay, the clock that dates the test page, and the store, user and products
// holders whose details a receipt prints.
struct PrintServices {
    PrinterLink& link;
    Navigator& navigator;
    const Clock& clock;
    StoreController& store;
    UserController& user;
    ProductsController& products;
};

// The print cycle over any printer link: receipts, ready-made documents and the test page.
// It is given what it works with (PrintServices), which outlives it.
//
// Every cycle (list, connect, write, disconnect) shows the "printing" overlay, always
// closes it and always disconnects, whatever fails. Nothing here throws: a failure is
// written to the console (category tallimo.print) and reported by the result, so a
// caller that must tell the cashier can, and one that does not care can drop the task.
// The cycle may be destroyed while a print it started is still running.
class PrintCycle {
  public:
    explicit PrintCycle(PrintServices services);

    // Prints the receipt of `order`. True when every byte of the receipt reached the
    // printer; false when no connection could be made or the write failed (nothing or not
    // all of it printed). The checkout awaits it; a reprint (a Copy) may start it and not
    // wait.
    QCoro::Task<bool> printReceipt(OrderPtr order, ReceiptKind kind = ReceiptKind::Original);

    // Prints ready-made ESC/POS bytes (an end-of-day report, say) in the same cycle as a
    // receipt; `what` names them on the console. True when every byte reached the printer.
    // Without `showOverlay` nothing shows on screen (a drawer kick, which prints nothing).
    QCoro::Task<bool> printDocument(QByteArray bytes, QString what, bool showOverlay = true);

    // Connects the link to the store's printer (the store's printer address, unless the
    // printer setting names another printer). True when connected.
    QCoro::Task<bool> connectPrinter();

    // The link's device list, unchanged.
    QCoro::Task<QList<PrinterDevice>> listDevices();

    // Prints the plain-text test page. True when both parts of it reached the printer.
    QCoro::Task<bool> testPrint();

    // The two parts the test page writes, dated `localDateTime`.
    static QList<QByteArray> testPage(const QString& localDateTime);

    // "Wed, 01 May 2024  13:45" from a local date-time text; the text unchanged when it is
    // not one.
    static QString formatDate(const QString& localDateTime);

    // The ESC/POS bytes of the receipt of `order` as it prints now (today's store details,
    // cashier and product names and prices, the order's own amounts).
    QByteArray receipt(const OrderModel& order, ReceiptKind kind = ReceiptKind::Original) const;

    // The ESC/POS bytes of a return's receipt from its `refund` document, with today's store
    // details and cashier; printed through printDocument like any ready-made document.
    QByteArray returnReceipt(const FirestoreFields& refund,
                             ReceiptKind kind = ReceiptKind::Original) const;
    // Prints that receipt in the cycle of a ready-made document. True when all of it printed.
    QCoro::Task<bool> printReturn(const FirestoreFields& refund,
                                  ReceiptKind kind = ReceiptKind::Original);

    // Where the cycle's overlay shows, for a caller that tells the cashier of a failed print.
    Navigator& navigator() const { return services_.navigator; }

  private:
    PrintServices services_;
};

// Awaits `print` and, when it did not come out, tells the cashier through `navigator`:
// "Receipt not printed", as the checkout does, with what to try. For prints the cashier asked
// for (a reprint, the test page).
QCoro::Task<> tellIfNotPrinted(Navigator& navigator, QCoro::Task<bool> print);
