#include "printing/tcp_printer_link.h"

#include <qcoroabstractsocket.h>
#include <qcoroiodevice.h>

#include "logging.h"
#include "printing/signal_latch.h"

using namespace std::chrono_literals;

namespace {
constexpr auto kConnectLimit = 5s;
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
    connect(socket.get(), &QTcpSocket::connected, &settled, &SignalLatch::open);
    connect(socket.get(), &QTcpSocket::errorOccurred, &settled, &SignalLatch::open);
    socket->connectToHost(host_, port_, QIODevice::WriteOnly);
    co_await settled.wait(kConnectLimit);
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
    while (socket_ == socket && socket->bytesToWrite() > 0) {
        if (!co_await qCoro(socket.get()).waitForBytesWritten(kWriteLimit)) {
            qCWarning(lcPrint).noquote() << "Write failed:" << socket->errorString();
            if (socket_ == socket) {
                socket_.reset();
            }
            co_return false;
        }
    }
    co_return socket_ == socket;
}

QCoro::Task<bool> TcpPrinterLink::disconnect() {
    if (!socket_) {
        co_return false;
    }
    const std::shared_ptr<QTcpSocket> socket = std::move(socket_);
    // Closing flushes what is still buffered before the connection ends.
    socket->disconnectFromHost();
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        co_await qCoro(socket.get()).waitForDisconnected(kCloseLimit);
    }
    co_return true;
}
