/*
 * Simulates a printer connection whose coroutines log their call first, then pause, and only then
 * look at the failure switches and the connection state. A test can therefore change these while
 * an operation is pending. write() needs an earlier successful connectTo().
 */
#include "fake_printer_link.h"

#include <qcorotimer.h>
#include <QTimer>

QByteArray FakePrinterLink::printed() const {
    QByteArray all;
    for (const QByteArray& bytes : writes) {
        all += bytes;
    }
    return all;
}

QCoro::Task<> FakePrinterLink::pause() {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
}

QCoro::Task<QList<PrinterDevice>> FakePrinterLink::listDevices(QString stopAtAddress) {
    Q_UNUSED(stopAtAddress);
    calls.append(QStringLiteral("list"));
    co_await pause();
    co_return devices;
}

bool FakePrinterLink::isConnected() const {
    calls.append(QStringLiteral("status"));
    return connected_;
}

QCoro::Task<bool> FakePrinterLink::connectTo(QString address) {
    calls.append(QStringLiteral("connect ") + address);
    co_await pause();
    // An existing connection wins over failConnect and over an empty or different address.
    if (connected_) {
        co_return true;
    }
    connected_ = !failConnect && !address.isEmpty();
    co_return connected_;
}

QCoro::Task<bool> FakePrinterLink::write(QByteArray bytes) {
    calls.append(QStringLiteral("write %1").arg(bytes.size()));
    co_await pause();
    if (!connected_ || failWrite) {
        // After a failed write, later ones fail too until connectTo() succeeds again, even if
        // failWrite is cleared.
        connected_ = false;
        co_return false;
    }
    writes.append(bytes);
    co_return true;
}

QCoro::Task<bool> FakePrinterLink::disconnect() {
    calls.append(QStringLiteral("disconnect"));
    co_await pause();
    const bool was = connected_;
    connected_ = false;
    co_return was;
}
