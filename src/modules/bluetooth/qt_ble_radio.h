#pragma once

#include <QBluetoothDeviceInfo>
#include <QHash>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "printing/ble_radio.h"

// BleRadio over Qt Bluetooth: QBluetoothDeviceDiscoveryAgent for the scan,
// QLowEnergyController and QLowEnergyService for the connection. Every wait has a limit,
// so a printer that stops answering ends the cycle instead of hanging it.
class QtBleRadio final : public QObject, public BleRadio {
    Q_OBJECT
  public:
    explicit QtBleRadio(QObject* parent = nullptr);
    ~QtBleRadio() override;

    QCoro::Task<> scan(std::chrono::milliseconds limit,
                       std::function<bool(const PrinterDevice&)> seen) override;
    QCoro::Task<bool> open(QString address) override;
    bool isOpen() const override;
    QList<BleCharacteristic> characteristics() const override { return characteristics_; }
    int mtu() const override;
    QCoro::Task<bool> writeChunk(BleCharacteristic characteristic, QByteArray chunk,
                                 bool withResponse) override;
    QCoro::Task<> close() override;

  private:
    QLowEnergyService* serviceOf(const QString& uuid) const;
    void forget();

    // Devices the last scans saw, by address: connecting to a seen device uses what the
    // scan learned about it.
    QHash<QString, QBluetoothDeviceInfo> seen_;
    std::unique_ptr<QLowEnergyController> controller_;
    std::vector<std::unique_ptr<QLowEnergyService>> services_;
    QList<BleCharacteristic> characteristics_;
};
