/*
 * Sends receipts over a BleRadio: connectTo() opens the device and picks a writable
 * characteristic, write() cuts the bytes to fit the MTU, and release() leaves the link open under
 * an idle timer that ends in disconnect(). The methods are coroutines that can interleave at a
 * co_await, so the writing_ and closing_ flags, with the writeDone and closeDone signals, keep
 * writes and closes in turn. A write without a chosen target fails, so connectTo() must succeed
 * first.
 */
#include "printing/ble_printer_link.h"

#include <qcorosignal.h>
#include <qcorotimer.h>
#include <QTimer>

#include "logging.h"
#include "platform/start_detached.h"

namespace {

QCoro::Task<> sleepFor(std::chrono::milliseconds duration) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await timer;
}

bool sameAddress(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

const QStringList BlePrinterLink::kPrinterServices{
    QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"),
    QStringLiteral("0000ff00-0000-1000-8000-00805f9b34fb"),
    QStringLiteral("0000ffe0-0000-1000-8000-00805f9b34fb"),
    QStringLiteral("49535343-fe7d-4ae5-8fa9-9fafd205e455"),
};

BlePrinterLink::BlePrinterLink(std::unique_ptr<BleRadio> radio, QObject* parent)
    : BlePrinterLink(std::move(radio), Timings{}, parent) {}

BlePrinterLink::BlePrinterLink(std::unique_ptr<BleRadio> radio, Timings timings, QObject* parent)
    : PrinterLink(parent), radio_(std::move(radio)), timings_(timings), idle_(new QTimer(this)) {
    idle_->setSingleShot(true);
    idle_->setInterval(timings_.keepOpen);
    connect(idle_, &QTimer::timeout, this, [this] {
        qCInfo(lcPrint) << "Closing the idle printer connection";
        startDetached(disconnect(), this, lcPrint(), "close the idle printer connection");
    });
}

BlePrinterLink::~BlePrinterLink() = default;

std::optional<BleCharacteristic> BlePrinterLink::pickCharacteristic(
    const QList<BleCharacteristic>& offered) {
    auto writable = [](const BleCharacteristic& c) { return c.write || c.writeWithoutResponse; };
    // The outer loop runs over the services, so a preferred service wins even when the device
    // lists another writable characteristic earlier.
    for (const QString& service : kPrinterServices) {
        for (const BleCharacteristic& c : offered) {
            if (sameAddress(c.service, service) && writable(c)) {
                return c;
            }
        }
    }
    for (const BleCharacteristic& c : offered) {
        if (writable(c)) {
            return c;
        }
    }
    return std::nullopt;
}

int BlePrinterLink::chunkSize(int mtu) {
    constexpr int kDefaultMtu = 23;
    constexpr int kAttHeader = 3;
    // An MTU of 185 gives 182 bytes; a value below 23, such as 0, is raised to 23 and gives 20, so
    // the loop in write() always moves forward.
    return std::max(mtu, kDefaultMtu) - kAttHeader;
}

QCoro::Task<QList<PrinterDevice>> BlePrinterLink::listDevices(QString stopAtAddress) {
    idle_->stop();
    QList<PrinterDevice> devices;
    // Named, not converted in the call: GCC 12 mishandles converted coroutine arguments.
    std::function<bool(const PrinterDevice&)> onSighting =
        [&devices, stopAtAddress](const PrinterDevice& seen) {
            // A nameless sighting is not recorded, so a later sighting of the same device with its
            // name still gets in.
            if (seen.name.isEmpty()) {
                return true;
            }
            for (const PrinterDevice& known : devices) {
                if (sameAddress(known.address, seen.address)) {
                    return true;
                }
            }
            devices.append(seen);
            // False ends the scan, here once the wanted device is listed; with no address given,
            // nothing here ends it early.
            return stopAtAddress.isEmpty() || !sameAddress(seen.address, stopAtAddress);
        };
    co_await radio_->scan(timings_.scanLimit, std::move(onSighting));
    co_return devices;
}

bool BlePrinterLink::isConnected() const {
    return radio_->isOpen() && target_.has_value();
}

QCoro::Task<bool> BlePrinterLink::connectTo(QString address) {
    idle_->stop();
    co_await waitForClose();
    if (isConnected() && (address.isEmpty() || sameAddress(address, address_))) {
        co_return true;
    }
    if (address.isEmpty()) {
        qCWarning(lcPrint) << "No printer address is set";
        co_return false;
    }
    if (isConnected()) {
        // The store names another printer now: leave the kept one for it.
        co_await disconnect();
    }
    target_.reset();
    if (!co_await radio_->open(address)) {
        qCWarning(lcPrint).noquote() << "Could not open the Bluetooth LE device" << address;
        co_await close();
        co_return false;
    }
    address_ = address;
    target_ = pickCharacteristic(radio_->characteristics());
    if (!target_) {
        qCWarning(lcPrint).noquote()
            << "The device" << address << "offers no characteristic that takes writes";
        co_await close();
        co_return false;
    }
    qCInfo(lcPrint).noquote() << "Printing to characteristic" << target_->uuid << "of service"
                              << target_->service << "with MTU" << radio_->mtu();
    co_return true;
}

QCoro::Task<> BlePrinterLink::waitForWrites() {
    // One writeDone can wake several waiters, and the first to run may set writing_ again, so the
    // others must check the flag anew.
    while (writing_) {
        co_await qCoro(this, &BlePrinterLink::writeDone);
    }
}

QCoro::Task<> BlePrinterLink::waitForClose() {
    while (closing_) {
        co_await qCoro(this, &BlePrinterLink::closeDone);
    }
}

// Does not wait for writes, because write() calls it with writing_ still set and would otherwise
// wait for itself. The target goes first, so isConnected() is false while the radio is still
// closing.
QCoro::Task<bool> BlePrinterLink::close() {
    closing_ = true;
    target_.reset();
    const bool wasOpen = radio_->isOpen();
    co_await radio_->close();
    closing_ = false;
    Q_EMIT closeDone();
    co_return wasOpen;
}

QCoro::Task<bool> BlePrinterLink::write(QByteArray bytes) {
    idle_->stop();
    // Chunks of two writes must never interleave on the printer.
    co_await waitForWrites();
    // Checked only after the wait, since the write before this one may have dropped the link.
    if (!isConnected()) {
        qCWarning(lcPrint) << "Write failed: the printer is not connected";
        co_return false;
    }
    writing_ = true;
    const BleCharacteristic target = *target_;
    const bool withResponse = target.write;
    const int size = chunkSize(radio_->mtu());
    bool written = true;
    // With a size of 20, 50 bytes go out as 20, 20 and 10, from offsets 0, 20 and 40. Empty input
    // sends nothing and counts as written.
    for (qsizetype at = 0; at < bytes.size(); at += size) {
        if (!withResponse && at > 0) {
            co_await sleepFor(timings_.unconfirmedChunkPace);
        }
        if (!co_await radio_->writeChunk(target, bytes.mid(at, size), withResponse)) {
            qCWarning(lcPrint).noquote()
                << "Write failed after" << at << "of" << bytes.size() << "bytes; dropping the link";
            written = false;
            break;
        }
        unconfirmedSent_ = !withResponse;
    }
    // The link closes while writing_ is still set, so a waiting write is let go only after the
    // close and cannot append to a broken receipt.
    if (!written) {
        co_await close();
    }
    writing_ = false;
    Q_EMIT writeDone();
    co_return written;
}

QCoro::Task<bool> BlePrinterLink::disconnect() {
    idle_->stop();
    co_await waitForWrites();
    co_await waitForClose();
    if (radio_->isOpen() && unconfirmedSent_) {
        // Unconfirmed chunks may still sit in the stack's queue.
        co_await sleepFor(timings_.unconfirmedSettle);
    }
    unconfirmedSent_ = false;
    co_return co_await close();
}

QCoro::Task<bool> BlePrinterLink::release() {
    co_await waitForWrites();
    if (!isConnected()) {
        // The radio may be open without a target, so this path still goes through a full
        // disconnect instead of returning at once.
        co_return co_await disconnect();
    }
    idle_->start();
    co_return true;
}
