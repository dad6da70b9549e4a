#pragma once

#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "printing/ble_radio.h"
#include "printing/printer_link.h"

// The receipt printer over Bluetooth Low Energy. Writes go to the first writable
// characteristic (those of the services cheap ESC/POS printers use come first), split into
// chunks that fit the MTU and sent strictly in order, confirmed one by one when the
// characteristic allows it; a disconnect waits until the last chunk is through, and two
// writes never interleave, so a receipt is never cut short by the link.
class BlePrinterLink final : public PrinterLink {
    Q_OBJECT
  public:
    struct Timings {
        std::chrono::milliseconds scanLimit{5000};
        // Between chunks written without response, so the printer's buffer keeps up.
        std::chrono::milliseconds unconfirmedChunkPace{20};
        // After the last unconfirmed chunk, before the connection may close.
        std::chrono::milliseconds unconfirmedSettle{300};
    };

    // Services of 58 mm ESC/POS printers, preferred in this order.
    static const QStringList kPrinterServices;

    explicit BlePrinterLink(std::unique_ptr<BleRadio> radio, QObject* parent = nullptr);
    BlePrinterLink(std::unique_ptr<BleRadio> radio, Timings timings, QObject* parent = nullptr);
    ~BlePrinterLink() override;

    QCoro::Task<QList<PrinterDevice>> listDevices(QString stopAtAddress = {}) override;
    bool isConnected() const override;
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;
    QCoro::Task<bool> disconnect() override;
    QString describe() const override { return QStringLiteral("Bluetooth LE"); }

    // The characteristic a connection writes to, from what the device offers.
    static std::optional<BleCharacteristic> pickCharacteristic(
        const QList<BleCharacteristic>& offered);
    // Bytes per write for an ATT MTU: the MTU less the 3-byte ATT header.
    static int chunkSize(int mtu);

  Q_SIGNALS:
    // A write ended; the next waiting write may start.
    void writeDone();

  private:
    QCoro::Task<> waitForWrites();

    std::unique_ptr<BleRadio> radio_;
    Timings timings_;
    std::optional<BleCharacteristic> target_;
    bool writing_ = false;
    bool unconfirmedSent_ = false;
};

// The printer link of the running client over Qt Bluetooth.
std::unique_ptr<BleRadio> makeQtBleRadio();
