/*
 * Runs scanning, connecting and writing as coroutines over Qt's signal-driven Bluetooth classes.
 * The waits share a pattern: a local SignalLatch is connected to the signals that can end the
 * step, the step is started, and the coroutine waits with a limit. An open latch does not tell why
 * it opened, so success is read afterwards from Qt's state or a flag. scan() fills seen_, open()
 * looks devices up there and collects the services that writeChunk() needs, and forget() drops the
 * connection's objects.
 */
#include "qt_ble_radio.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothUuid>
#include <QLowEnergyCharacteristic>

#include "logging.h"
#include "platform/signal_latch.h"
#include "printing/ble_printer_link.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kConnectLimit = 10s;
// Applies once to the service list and again to each service's details: with 3 services open() can
// wait up to 10 + 10 + 3 × 10 = 50 s.
constexpr auto kDiscoveryLimit = 10s;
constexpr auto kConfirmLimit = 5s;
constexpr auto kCloseLimit = 3s;

// UUIDs are compared as strings in open() and serviceOf(), so both sides must use this spelling:
// lower case, no braces.
QString uuidText(const QBluetoothUuid& uuid) {
    return uuid.toString(QUuid::WithoutBraces).toLower();
}

}  // namespace

QtBleRadio::QtBleRadio(QObject* parent) : QObject(parent) {}

// Drops the connection at once; unlike close(), it does not wait for the disconnect.
QtBleRadio::~QtBleRadio() {
    forget();
}

QCoro::Task<> QtBleRadio::scan(std::chrono::milliseconds limit,
                               std::function<bool(const PrinterDevice&)> seen) {
    QBluetoothDeviceDiscoveryAgent agent;
    agent.setLowEnergyDiscoveryTimeout(int(limit.count()));
    SignalLatch ended;
    auto sighting = [this, &agent, &ended, &seen](const QBluetoothDeviceInfo& info) {
        if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) {
            return;
        }
        const QString address = info.address().toString();
        // Stored before the caller is asked, so open() can use devices the caller passed over; a
        // newer report replaces the older one.
        seen_.insert(address, info);
        // Once the latch is open, late reports still update seen_ but no longer reach the caller.
        if (!ended.isOpen() && !seen(PrinterDevice{info.name(), address})) {
            ended.open();
            agent.stop();
        }
    };
    connect(&agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &ended, sighting);
    // An update is treated like a first sighting, so the caller can be offered the same address
    // more than once.
    connect(&agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, &ended,
            [sighting](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) {
                sighting(info);
            });
    connect(&agent, &QBluetoothDeviceDiscoveryAgent::finished, &ended, &SignalLatch::open);
    connect(&agent, &QBluetoothDeviceDiscoveryAgent::canceled, &ended, &SignalLatch::open);
    connect(&agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, &ended,
            [&agent, &ended](QBluetoothDeviceDiscoveryAgent::Error) {
                qCWarning(lcPrint).noquote() << "Bluetooth scan failed:" << agent.errorString();
                ended.open();
            });
    agent.start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    if (!agent.isActive()) {
        ended.open();  // no adapter, or Bluetooth is off
    }
    // The agent has its own limit; ours only guards against a stack that never reports.
    co_await ended.wait(limit + 2s);
    // Cut off before stopping, so that nothing the agent still emits reaches the handlers.
    agent.disconnect(&ended);
    if (agent.isActive()) {
        agent.stop();
    }
}

QCoro::Task<bool> QtBleRadio::open(QString address) {
    forget();
    QBluetoothDeviceInfo device = seen_.value(address);
    // An address no scan has seen gives an invalid entry; a nameless one is built from the address
    // and marked Low Energy by hand.
    if (!device.isValid()) {
        device = QBluetoothDeviceInfo(QBluetoothAddress(address), QString(), 0);
        device.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    }
    controller_.reset(QLowEnergyController::createCentral(device));
    QLowEnergyController* controller = controller_.get();

    SignalLatch connected;
    connect(controller, &QLowEnergyController::connected, &connected, &SignalLatch::open);
    connect(controller, &QLowEnergyController::errorOccurred, &connected,
            [&connected](QLowEnergyController::Error) { connected.open(); });
    controller->connectToDevice();
    co_await connected.wait(kConnectLimit);
    // The wait also ends on an error or at the limit, so the state decides. The controller may
    // have been destroyed by close() meanwhile, hence controller_ is tested before the pointer is
    // used.
    if (!controller_ || controller->state() != QLowEnergyController::ConnectedState) {
        qCWarning(lcPrint).noquote()
            << "Bluetooth connect failed:" << (controller_ ? controller->errorString() : QString());
        co_return false;
    }

    SignalLatch discovered;
    connect(controller, &QLowEnergyController::discoveryFinished, &discovered, &SignalLatch::open);
    connect(controller, &QLowEnergyController::errorOccurred, &discovered,
            [&discovered](QLowEnergyController::Error) { discovered.open(); });
    controller->discoverServices();
    co_await discovered.wait(kDiscoveryLimit);
    if (!controller_ || controller->state() != QLowEnergyController::DiscoveredState) {
        qCWarning(lcPrint) << "Bluetooth service discovery failed";
        co_return false;
    }

    // Printer services first: their details are all a print needs.
    QList<QBluetoothUuid> uuids = controller->services();
    // The stable form keeps the controller's order within both groups.
    std::stable_partition(uuids.begin(), uuids.end(), [](const QBluetoothUuid& uuid) {
        return BlePrinterLink::kPrinterServices.contains(uuidText(uuid));
    });
    for (const QBluetoothUuid& uuid : uuids) {
        std::unique_ptr<QLowEnergyService> service(controller->createServiceObject(uuid));
        if (!service) {
            continue;
        }
        SignalLatch detailed;
        connect(service.get(), &QLowEnergyService::stateChanged, &detailed,
                [&detailed](QLowEnergyService::ServiceState state) {
                    // The service passes through a discovering state first, which must not end the
                    // wait.
                    if (state == QLowEnergyService::RemoteServiceDiscovered) {
                        detailed.open();
                    }
                });
        connect(service.get(), &QLowEnergyService::errorOccurred, &detailed,
                [&detailed](QLowEnergyService::ServiceError) { detailed.open(); });
        service->discoverDetails();
        co_await detailed.wait(kDiscoveryLimit);
        if (!controller_) {
            co_return false;
        }
        // A service that fails or times out is left out and the rest are still tried, so a true
        // result means connected, even if characteristics_ is empty.
        if (service->state() != QLowEnergyService::RemoteServiceDiscovered) {
            continue;
        }
        for (const QLowEnergyCharacteristic& c : service->characteristics()) {
            characteristics_.append(BleCharacteristic{
                uuidText(uuid), uuidText(c.uuid()),
                bool(c.properties() & QLowEnergyCharacteristic::Write),
                bool(c.properties() & QLowEnergyCharacteristic::WriteNoResponse)});
        }
        // characteristics_ holds only texts and flags; writing needs the live service object, so
        // it is kept until forget().
        services_.push_back(std::move(service));
    }
    co_return true;
}

bool QtBleRadio::isOpen() const {
    return controller_ && controller_->state() == QLowEnergyController::DiscoveredState;
}

// Without a controller the answer is 23, the smallest MTU of a Bluetooth LE link.
int QtBleRadio::mtu() const {
    return controller_ ? controller_->mtu() : 23;
}

// Expects the spelling of uuidText(). The pointer belongs to services_ and is valid until
// forget(); null means no such service was read.
QLowEnergyService* QtBleRadio::serviceOf(const QString& uuid) const {
    for (const auto& service : services_) {
        if (uuidText(service->serviceUuid()) == uuid) {
            return service.get();
        }
    }
    return nullptr;
}

QCoro::Task<bool> QtBleRadio::writeChunk(BleCharacteristic characteristic, QByteArray chunk,
                                         bool withResponse) {
    QLowEnergyService* service = serviceOf(characteristic.service);
    if (!isOpen() || !service) {
        co_return false;
    }
    const QLowEnergyCharacteristic target =
        service->characteristic(QBluetoothUuid(QUuid(characteristic.uuid)));
    if (!target.isValid()) {
        co_return false;
    }
    // No confirmation comes for this kind of write, so only an error visible right after the call
    // is reported.
    if (!withResponse) {
        service->writeCharacteristic(target, chunk, QLowEnergyService::WriteWithoutResponse);
        co_return service->error() == QLowEnergyService::NoError;
    }
    SignalLatch confirmed;
    bool written = false;
    connect(service, &QLowEnergyService::characteristicWritten, &confirmed,
            [&](const QLowEnergyCharacteristic& c, const QByteArray&) {
                // The signal covers the whole service, so confirmations for other characteristics
                // are ignored.
                if (c.uuid() == target.uuid()) {
                    written = true;
                    confirmed.open();
                }
            });
    connect(service, &QLowEnergyService::errorOccurred, &confirmed,
            [&confirmed](QLowEnergyService::ServiceError) { confirmed.open(); });
    service->writeCharacteristic(target, chunk, QLowEnergyService::WriteWithResponse);
    co_await confirmed.wait(kConfirmLimit);
    // Still false after an error or the 5 s limit; after the limit the chunk may have arrived all
    // the same.
    co_return written;
}

QCoro::Task<> QtBleRadio::close() {
    if (controller_ && controller_->state() != QLowEnergyController::UnconnectedState) {
        SignalLatch closed;
        // Connected before the disconnect is requested, so a prompt signal is not missed.
        connect(controller_.get(), &QLowEnergyController::disconnected, &closed,
                &SignalLatch::open);
        controller_->disconnectFromDevice();
        co_await closed.wait(kCloseLimit);
    }
    // Runs even if the disconnect was not confirmed in time.
    forget();
}

// Services go before the controller that created them. seen_ is kept, so a later open() can still
// use what a scan learned.
void QtBleRadio::forget() {
    characteristics_.clear();
    services_.clear();
    controller_.reset();
}
