#pragma once

#include <QString>
#include <memory>

#include "printing/ble_radio.h"

// The radio of the Bluetooth module, loaded when the printer link first scans or connects.
// Without the module nothing is ever seen and nothing opens, and the log says why (once).
class ModuleBleRadio final : public BleRadio {
  public:
    explicit ModuleBleRadio(QString moduleName = QStringLiteral("tallimo_bluetooth"));
    ~ModuleBleRadio() override;

    QCoro::Task<> scan(std::chrono::milliseconds limit,
                       std::function<bool(const PrinterDevice&)> seen) override;
    QCoro::Task<bool> open(QString address) override;
    bool isOpen() const override;
    QList<BleCharacteristic> characteristics() const override;
    int mtu() const override;
    QCoro::Task<bool> writeChunk(BleCharacteristic characteristic, QByteArray chunk,
                                 bool withResponse) override;
    QCoro::Task<> close() override;

  private:
    BleRadio* radio();

    QString moduleName_;
    std::unique_ptr<BleRadio> radio_;
    bool tried_ = false;
};
