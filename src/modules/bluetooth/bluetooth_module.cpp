// The Bluetooth module: the printer link's radio over Qt Bluetooth as a Qt plugin, loaded by
// the client when the link first scans or connects, so that Qt Bluetooth loads only then.

#include <QObject>
#include <QtPlugin>

#include "printing/bluetooth_module.h"
#include "qt_ble_radio.h"

class QtBluetoothModule final : public QObject, public BluetoothModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TALLIMO_BLUETOOTH_MODULE_IID)
    Q_INTERFACES(BluetoothModule)
  public:
    std::unique_ptr<BleRadio> createRadio() override { return std::make_unique<QtBleRadio>(); }
};

#include "bluetooth_module.moc"
