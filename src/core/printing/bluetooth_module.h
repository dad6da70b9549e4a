#pragma once

#include <QObject>
#include <memory>

#include "printing/ble_radio.h"

// The Bluetooth LE radio over Qt Bluetooth, in a module that the client loads when the
// printer link first needs it, so that start-up does not load Qt Bluetooth.
class BluetoothModule {
  public:
    virtual ~BluetoothModule() = default;
    virtual std::unique_ptr<BleRadio> createRadio() = 0;
};

#define TALLIMO_BLUETOOTH_MODULE_IID "org.tallimo.pos.BluetoothModule/1"
Q_DECLARE_INTERFACE(BluetoothModule, TALLIMO_BLUETOOTH_MODULE_IID)
