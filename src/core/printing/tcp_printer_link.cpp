/*
 * Sends receipts to a network printer as coroutines: connectTo() opens a socket, write() pushes
 * bytes through it, and disconnect() closes it and reports whether the printer took everything.
 * They share socket_, which another call may replace or empty at any co_await. Each coroutine
 * therefore holds its own shared copy and compares it with socket_ afterwards, so a late one
 * neither reports success for, nor clears, a socket that is not its own.
 */
#include "printing/tcp_printer_link.h"

#include <qcoroabstractsocket.h>
#include <qcoroiodevice.h>

#include "logging.h"
#include "platform/signal_latch.h"
#include "platform/tcp_finish.h"

using namespace std::chrono_literals;

namespace {
constexpr auto kConnectLimit = 5s;
// Limits each wait for progress, not the whole receipt: a slow printer that keeps taking bytes may
// use more than 10 s in total.
constexpr auto kWriteLimit = 10s;
constexpr auto kCloseLimit = 3s;
}  // namespace

TcpPrinterLink::TcpPrinterLink(QString host, quint16 port, QObject* parent)
    : PrinterLink(parent), host_(std::move(host)), port_(port) {}

TcpPrinterLink::~TcpPrinterLink() = default;

QString TcpPrinterLink::describe() const {
    return QStringLiteral("network printer tcp://%1:%2").arg(host_).arg(port_);
}

QCoro::Task<QList<PrinterDevice>> TcpPrinterLink::listDevices(QString stopAtAddress) {
    Q_UNUSED(stopAtAddress);
    // Built from the host and port alone without contacting the printer, so it is listed even
    // while switched off.
    co_return QList<PrinterDevice>{
        {QStringLiteral("Network printer"), QStringLiteral("%1:%2").arg(host_).arg(port_)}};
}

bool TcpPrinterLink::isConnected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

QCoro::Task<bool> TcpPrinterLink::connectTo(QString address) {
    Q_UNUSED(address);  // the printer setting names the target
    if (isConnected()) {
        co_return true;
    }
    // Shared so a cycle keeps its socket even when an overlapping one replaces it.
    socket_ = std::make_shared<QTcpSocket>();
    const std::shared_ptr<QTcpSocket> socket = socket_;
    // Awaits the outcome, not only success: a refused connection fails at once.
    SignalLatch settled;
    // Both outcomes open the same latch, and both are hooked up before the connection starts. The
    // state check after the wait tells them apart, and also covers the time limit.
    connect(socket.get(), &QTcpSocket::connected, &settled, &SignalLatch::open);
    connect(socket.get(), &QTcpSocket::errorOccurred, &settled, &SignalLatch::open);
    // Open for reading too: the printer's close (early or in order) is seen only so.
    socket->connectToHost(host_, port_, QIODevice::ReadWrite);
    connect(socket.get(), &QTcpSocket::readyRead, socket.get(), [raw = socket.get()] {
        raw->readAll();  // status bytes a printer may send back are not needed
    });
    co_await settled.wait(kConnectLimit);
    // Another call may have replaced or taken socket_ during the wait; this attempt counts only if
    // its own socket is still the current one.
    const bool connected = socket_ == socket && isConnected();
    if (!connected) {
        qCWarning(lcPrint).noquote()
            << "Could not connect to" << describe() << ":" << socket->errorString();
        if (socket_ == socket) {
            socket_.reset();
        }
    }
    co_return connected;
}

QCoro::Task<bool> TcpPrinterLink::write(QByteArray bytes) {
    if (!isConnected()) {
        qCWarning(lcPrint) << "Write failed: the printer is not connected";
        co_return false;
    }
    const std::shared_ptr<QTcpSocket> socket = socket_;
    if (socket->write(bytes) != bytes.size()) {
        qCWarning(lcPrint).noquote() << "Write failed:" << socket->errorString();
        if (socket_ == socket) {
            socket_.reset();
        }
        co_return false;
    }
    // Qt's write() only queues the bytes, so wait until the queue is empty. The loop also ends
    // when socket_ changes hands, which the result below reports as false.
    while (socket_ == socket && socket->bytesToWrite() > 0) {
        if (!co_await qCoro(socket.get()).waitForBytesWritten(kWriteLimit)) {
            qCWarning(lcPrint).noquote() << "Write failed:" << socket->errorString();
            if (socket_ == socket) {
                socket_.reset();
            }
            co_return false;
        }
    }
    // True means the bytes left Qt's buffer, not that the printer took them; disconnect() settles
    // that.
    co_return socket_ == socket;
}

QCoro::Task<bool> TcpPrinterLink::disconnect() {
    if (!socket_) {
        co_return false;
    }
    // Moving empties socket_ at once: isConnected() turns false, and a write() still waiting ends
    // with false while this coroutine finishes the closing.
    const std::shared_ptr<QTcpSocket> socket = std::move(socket_);
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() > 0) {
        if (!co_await qCoro(socket.get()).waitForBytesWritten(kWriteLimit)) {
            break;
        }
    }
    // Reached when the drain timed out or the connection was lost. Bytes may be left over, so the
    // receipt counts as not printed.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0) {
        qCWarning(lcPrint).noquote() << "Not printed: the" << describe()
                                     << "closed the connection before it had the whole receipt";
        socket->abort();
        co_return false;
    }
    const PeerClose end = co_await finishSending(*socket, kCloseLimit);
    if (end == PeerClose::Reset) {
        qCWarning(lcPrint).noquote() << "Not printed: the" << describe()
                                     << "dropped the connection before it had the whole receipt";
    } else if (end == PeerClose::TimedOut) {
        qCWarning(lcPrint).noquote()
            << "Not printed: the" << describe() << "did not finish taking the receipt within"
            << std::chrono::duration_cast<std::chrono::seconds>(kCloseLimit).count() << "s";
    }
    // A reset or a timeout counts as failure even though every byte was sent, since neither shows
    // that the printer took them.
    co_return end == PeerClose::Orderly;
}
