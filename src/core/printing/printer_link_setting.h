#pragma once

#include <QString>
#include <memory>

#include "printing/printer_link.h"

// What the local printer setting (settings.ini printer/address, or TALLIMO_PRINTER) asks
// for: empty for the store's Bluetooth LE printer, "tcp://HOST:PORT" for a network printer
// (port 9100 when left out), "file:PATH" to append the bytes to a file.
struct PrinterSetting {
    enum class Kind { Bluetooth, Network, File };
    Kind kind = Kind::Bluetooth;
    QString host;
    quint16 port = 0;
    QString path;
    // Why a non-empty setting was not understood (the store's Bluetooth printer is used).
    QString problem;
};

PrinterSetting parsePrinterSetting(const QString& setting);

// The printer receipts go to, in words for the settings page: "Network printer 10.0.0.5:9100",
// "Receipt file /tmp/r.escpos", "Bluetooth printer AA:BB:CC:DD:EE:FF" (the store's address),
// or "No printer" when the store has none and nothing is set here.
QString printerDescription(const QString& setting, const QString& storePrinterAddress);

// The link the process prints through, for the setting; writes a problem to the console.
std::shared_ptr<PrinterLink> makePrinterLink(const QString& setting);
