#pragma once

#include <qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>

#include "printing/printer_link.h"

// A characteristic found on the connected device and what it lets us do.
struct BleCharacteristic {
    QString service;  // service UUID, lower case, with braces removed
    QString uuid;
    bool write = false;  // write with response
    bool writeWithoutResponse = false;
};

// The Bluetooth LE calls the printer link needs, so the link's logic (which device, which
// characteristic, chunking and pacing, when to disconnect) runs the same over Qt Bluetooth
// and over a test double. One device at a time.
class BleRadio {
  public:
    virtual ~BleRadio() = default;

    // Scans for advertising devices for at most `limit`, calling `seen` for every sighting
    // (the same device may be seen more than once); the scan ends early once `seen`
    // returns false.
    virtual QCoro::Task<> scan(std::chrono::milliseconds limit,
                               std::function<bool(const PrinterDevice&)> seen) = 0;

    // Connects to the device at `address` and discovers its services and characteristics.
    virtual QCoro::Task<bool> open(QString address) = 0;
    virtual bool isOpen() const = 0;
    // The characteristics of the open device, in discovery order.
    virtual QList<BleCharacteristic> characteristics() const = 0;
    // The ATT MTU of the open connection (23 until a larger one is negotiated).
    virtual int mtu() const = 0;

    // Writes one chunk. With response it resumes when the device confirms the write;
    // without, once the chunk is handed to the Bluetooth stack. False on failure.
    virtual QCoro::Task<bool> writeChunk(BleCharacteristic characteristic, QByteArray chunk,
                                         bool withResponse) = 0;

    virtual QCoro::Task<> close() = 0;
};
