#pragma once
// The screens' way to the store's receipt printer: a thin facade over PrintCycle.

#include <qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "models/order_model.h"
#include "printing/print_cycle.h"
#include "printing/printer_link.h"

// Construct one where printing happens, with what the print cycle works with. What each call
// does is said at PrintCycle.
class PrinterBluetoothHelper : public QObject {
    Q_OBJECT
  public:
    explicit PrinterBluetoothHelper(PrintServices services, QObject* parent = nullptr);

    QCoro::Task<bool> printReceipt(OrderPtr order) { return cycle_.printReceipt(std::move(order)); }
    // A sale's receipt printed again from the history: it says "COPY".
    QCoro::Task<bool> reprintReceipt(OrderPtr order) {
        return cycle_.printReceipt(std::move(order), ReceiptKind::Copy);
    }
    QCoro::Task<bool> printDocument(QByteArray bytes, QString what) {
        return cycle_.printDocument(std::move(bytes), std::move(what));
    }
    // A return's receipt, from its `refund` document.
    QCoro::Task<bool> printReturn(const FirestoreFields& refund) {
        return cycle_.printReturn(refund);
    }
    // A return's receipt printed again from the history: it says "COPY".
    QCoro::Task<bool> reprintReturn(const FirestoreFields& refund) {
        return cycle_.printReturn(refund, ReceiptKind::Copy);
    }
    QCoro::Task<bool> connectPrinter() { return cycle_.connectPrinter(); }
    QCoro::Task<QList<PrinterDevice>> listBluetooths() { return cycle_.listDevices(); }
    QCoro::Task<bool> testPrint() { return cycle_.testPrint(); }

    static QList<QByteArray> testPage(const QString& localDateTime) {
        return PrintCycle::testPage(localDateTime);
    }
    static QString formatDate(const QString& localDateTime) {
        return PrintCycle::formatDate(localDateTime);
    }
    QByteArray _receipt(const OrderModel& order, ReceiptKind kind = ReceiptKind::Original) const {
        return cycle_.receipt(order, kind);
    }
    const PrintCycle& cycle() const { return cycle_; }

  private:
    PrintCycle cycle_;
};
