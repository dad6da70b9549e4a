#pragma once

#include <QFile>
#include <memory>

#include "printing/printer_link.h"

// A "printer" that appends every byte to a file: for developing without a printer (see
// tallimo-receipt-render) and for shops that print through a spooler folder.
class FilePrinterLink final : public PrinterLink {
    Q_OBJECT
  public:
    explicit FilePrinterLink(QString path, QObject* parent = nullptr);
    ~FilePrinterLink() override;

    QCoro::Task<QList<PrinterDevice>> listDevices(QString stopAtAddress = {}) override;
    bool isConnected() const override;
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;
    QCoro::Task<bool> disconnect() override;
    QString describe() const override;

  private:
    QString path_;
    std::unique_ptr<QFile> file_;
};
