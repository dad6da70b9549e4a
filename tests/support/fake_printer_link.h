#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <chrono>

#include "printing/printer_link.h"

// A printer link that records what a print cycle asked of it and fails on demand. Register
// it in a test's registry: `scope.registry().put<PrinterLink>(link)`.
class FakePrinterLink final : public PrinterLink {
    Q_OBJECT
  public:
    // ---- set up by the test ----
    QList<PrinterDevice> devices{{QStringLiteral("Printer"), QStringLiteral("AA:BB:CC:DD:EE:FF")}};
    // Connecting fails for every address when set; otherwise only an empty address fails.
    bool failConnect = false;
    // Every write fails (and drops the connection) when set.
    bool failWrite = false;
    // How long each operation takes before it resumes (0: on the next event-loop turn).
    std::chrono::milliseconds delay{0};

    // ---- recorded ----
    // One entry per call, in order: "list", "status", "connect <address>", "write <n>",
    // "disconnect".
    mutable QStringList calls;
    // Each successful write's bytes, in order.
    QList<QByteArray> writes;
    // All bytes that reached the "printer".
    QByteArray printed() const;

    QCoro::Task<QList<PrinterDevice>> listDevices(QString stopAtAddress = {}) override;
    bool isConnected() const override;
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;
    QCoro::Task<bool> disconnect() override;
    QString describe() const override { return QStringLiteral("test printer"); }

  private:
    QCoro::Task<> pause();
    bool connected_ = false;
};
