#pragma once

#include <QTcpSocket>
#include <chrono>
#include <memory>

#include "printing/printer_link.h"

// A network ESC/POS printer: the same bytes over raw TCP (usually port 9100). A receipt has
// arrived only when every byte went out and the printer then closed the connection in order
// (it does once it has taken everything); disconnect() tells which. A printer that drops
// the connection early, or never reads, fails the print.
class TcpPrinterLink final : public PrinterLink {
    Q_OBJECT
  public:
    TcpPrinterLink(QString host, quint16 port, QObject* parent = nullptr);
    ~TcpPrinterLink() override;

    // The printer itself, as the one device of the listing.
    QCoro::Task<QList<PrinterDevice>> listDevices(QString stopAtAddress = {}) override;
    bool isConnected() const override;
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;
    QCoro::Task<bool> disconnect() override;
    QString describe() const override;

  private:
    QString host_;
    quint16 port_;
    std::shared_ptr<QTcpSocket> socket_;
};
