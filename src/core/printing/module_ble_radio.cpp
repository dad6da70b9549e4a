/*
 * Forwards radio calls to an implementation that comes from a loadable module. Only scan and open
 * go through radio(), which loads the module on first use. The other methods look at radio_
 * directly and answer as a closed radio would while it is null.
 */
#include "printing/module_ble_radio.h"

#include "logging.h"
#include "platform/modules.h"
#include "printing/ble_printer_link.h"
#include "printing/bluetooth_module.h"

namespace {
// The ATT MTU of a Bluetooth LE link before any negotiation, reported while there is no radio.
constexpr int kDefaultMtu = 23;
}

ModuleBleRadio::ModuleBleRadio(QString moduleName) : moduleName_(std::move(moduleName)) {}

ModuleBleRadio::~ModuleBleRadio() = default;

BleRadio* ModuleBleRadio::radio() {
    if (!tried_) {
        // Set before loading, so a failed load is not tried again and its warning is logged once.
        // Later calls then return null.
        tried_ = true;
        QString error;
        if (auto* module = loadModule<BluetoothModule>(moduleName_, error)) {
            radio_ = module->createRadio();
        } else {
            qCWarning(lcPrint).noquote()
                << QStringLiteral(
                       "No Bluetooth: the Bluetooth module could not be loaded (%1); the "
                       "printer cannot be reached")
                       .arg(error);
        }
    }
    return radio_.get();
}

QCoro::Task<> ModuleBleRadio::scan(std::chrono::milliseconds limit,
                                   std::function<bool(const PrinterDevice&)> seen) {
    // Without a radio the scan ends at once, without waiting for the limit or calling `seen`.
    if (BleRadio* module = radio()) {
        co_await module->scan(limit, std::move(seen));
    }
}

QCoro::Task<bool> ModuleBleRadio::open(QString address) {
    BleRadio* module = radio();
    if (module == nullptr) {
        co_return false;
    }
    co_return co_await module->open(std::move(address));
}

bool ModuleBleRadio::isOpen() const {
    return radio_ && radio_->isOpen();
}

QList<BleCharacteristic> ModuleBleRadio::characteristics() const {
    return radio_ ? radio_->characteristics() : QList<BleCharacteristic>();
}

int ModuleBleRadio::mtu() const {
    return radio_ ? radio_->mtu() : kDefaultMtu;
}

QCoro::Task<bool> ModuleBleRadio::writeChunk(BleCharacteristic characteristic, QByteArray chunk,
                                             bool withResponse) {
    // Tests radio_ and does not call radio(): a write without an earlier scan or open fails and
    // loads nothing.
    if (!radio_) {
        co_return false;
    }
    co_return co_await radio_->writeChunk(std::move(characteristic), std::move(chunk),
                                          withResponse);
}

QCoro::Task<> ModuleBleRadio::close() {
    if (radio_) {
        co_await radio_->close();
    }
}

// Creating the wrapper loads nothing yet; that waits for its first scan or open.
std::unique_ptr<BleRadio> makeQtBleRadio() {
    return std::make_unique<ModuleBleRadio>();
}
