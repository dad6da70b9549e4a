#pragma once

#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "printing/ble_radio.h"

class QTimer;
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
        // How long a released connection stays open for the next print.
        std::chrono::milliseconds keepOpen{60000};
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
    // Keeps the connection for Timings::keepOpen, then closes it; any use before that keeps
    // it on. So a second receipt within that time needs no listing and no connect.
    QCoro::Task<bool> release() override;
    QString describe() const override { return QStringLiteral("Bluetooth LE"); }

    // The characteristic a connection writes to, from what the device offers.
    static std::optional<BleCharacteristic> pickCharacteristic(
        const QList<BleCharacteristic>& offered);
    // Bytes per write for an ATT MTU: the MTU less the 3-byte ATT header.
    static int chunkSize(int mtu);

  Q_SIGNALS:
    // A write ended; the next waiting write may start.
    void writeDone();
    // A close ended; a connect waiting for it may start.
    void closeDone();

  private:
    QCoro::Task<> waitForWrites();
    QCoro::Task<> waitForClose();
    QCoro::Task<bool> close();

    std::unique_ptr<BleRadio> radio_;
    Timings timings_;
    std::optional<BleCharacteristic> target_;
    QString address_;  // of the open connection
    QTimer* idle_;
    bool writing_ = false;
    bool closing_ = false;
    bool unconfirmedSent_ = false;
};

// The radio of the running client: Qt Bluetooth, from the module loaded when first used.
std::unique_ptr<BleRadio> makeQtBleRadio();
