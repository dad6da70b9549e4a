#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <chrono>

#include "printing/ble_radio.h"

// A Bluetooth LE device and stack with set timings, recording what the printer link did.
// Times in `events` are milliseconds since the radio was made (or restartClock()).
class FakeBleRadio final : public BleRadio {
  public:
    struct Sighting {
        std::chrono::milliseconds at;
        PrinterDevice device;
    };

    // ---- set up by the test ----
    QList<Sighting> sightings;
    bool failOpen = false;
    // The first this many opens fail (a printer the stack cannot reach by address alone).
    int failFirstOpens = 0;
    std::chrono::milliseconds openTime{0};
    int mtuValue = 23;
    QList<BleCharacteristic> offered{{QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb"),
                                      QStringLiteral("00002af1-0000-1000-8000-00805f9b34fb"), true,
                                      true}};
    // Time until a chunk written with response is confirmed.
    std::chrono::milliseconds confirmTime{0};
    // The chunk (counted from 0) whose write fails; -1 for none.
    int failChunk = -1;

    // ---- recorded ----
    struct Chunk {
        QByteArray bytes;
        bool withResponse;
    };
    QList<Chunk> chunks;
    // "open <address>", "chunk <n>", "confirmed <n>", "close", in order.
    QStringList events;
    QList<qint64> eventTimes;
    int opens = 0;
    QByteArray received() const;
    void restartClock() { clock_.restart(); }

    FakeBleRadio() { clock_.start(); }

    QCoro::Task<> scan(std::chrono::milliseconds limit,
                       std::function<bool(const PrinterDevice&)> seen) override;
    QCoro::Task<bool> open(QString address) override;
    bool isOpen() const override { return open_; }
    QList<BleCharacteristic> characteristics() const override { return offered; }
    int mtu() const override { return mtuValue; }
    QCoro::Task<bool> writeChunk(BleCharacteristic characteristic, QByteArray chunk,
                                 bool withResponse) override;
    QCoro::Task<> close() override;

  private:
    void record(const QString& event);
    QElapsedTimer clock_;
    bool open_ = false;
};
