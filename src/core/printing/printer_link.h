#pragma once

#include <qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// One device a listing found: its advertised name and its address.
struct PrinterDevice {
    QString name;
    QString address;
};

// The way to the receipt printer: list devices, connection status, connect, write bytes,
// disconnect. The process has one link, registered at start-up; it is chosen by the local
// printer setting (Bluetooth LE, a network printer or a file). Tests use FakePrinterLink.
//
// A link never throws: every failure is written to the console and reported by the
// result, so a print cycle always reaches its disconnect.
class PrinterLink : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    // The devices in reach, each address once. When `stopAtAddress` is not empty the
    // listing ends as soon as that device is seen (a print needs nothing more).
    virtual QCoro::Task<QList<PrinterDevice>> listDevices(QString stopAtAddress = {}) = 0;

    virtual bool isConnected() const = 0;

    // Opens the link to the printer at `address`; succeeds at once while a connection is
    // open. Links with a fixed target (network printer, file) ignore `address`.
    virtual QCoro::Task<bool> connectTo(QString address) = 0;

    // Sends all of `bytes` in order; true only when the printer has taken every byte. A
    // failed write reports on the console and drops the connection.
    virtual QCoro::Task<bool> write(QByteArray bytes) = 0;

    // Closes the connection once everything written has been delivered.
    virtual QCoro::Task<bool> disconnect() = 0;

    // Ends a print. A link that can keep its connection open a short while for the next
    // print (a reprint, the next sale) does so and closes it when it has been idle; the
    // others disconnect at once.
    virtual QCoro::Task<bool> release() { return disconnect(); }

    // What the console and the settings show for this link, e.g. "Bluetooth LE".
    virtual QString describe() const = 0;
};
