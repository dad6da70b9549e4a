/*
 * Implements the printer link on a local file, where being connected means holding an open QFile.
 * connectTo has to succeed before write, and a failed write drops the file, so the caller must
 * connect again.
 */
#include "printing/file_printer_link.h"

#include "logging.h"

FilePrinterLink::FilePrinterLink(QString path, QObject* parent)
    : PrinterLink(parent), path_(std::move(path)) {}

FilePrinterLink::~FilePrinterLink() = default;

QString FilePrinterLink::describe() const {
    return QStringLiteral("file:") + path_;
}

QCoro::Task<QList<PrinterDevice>> FilePrinterLink::listDevices(QString stopAtAddress) {
    Q_UNUSED(stopAtAddress);
    // The path is offered as the only device, whether or not the file exists yet.
    co_return QList<PrinterDevice>{{QStringLiteral("File"), path_}};
}

bool FilePrinterLink::isConnected() const {
    return file_ && file_->isOpen();
}

QCoro::Task<bool> FilePrinterLink::connectTo(QString address) {
    Q_UNUSED(address);  // the printer setting names the file
    if (isConnected()) {
        co_return true;
    }
    file_ = std::make_unique<QFile>(path_);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcPrint).noquote() << "Could not open" << path_ << ":" << file_->errorString();
        file_.reset();
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> FilePrinterLink::write(QByteArray bytes) {
    if (!isConnected()) {
        qCWarning(lcPrint) << "Write failed: the printer is not connected";
        co_return false;
    }
    // A short write counts as a failure. Flushing hands Qt's buffer to the system, so an error
    // such as a full disk shows up here and not at closing.
    if (file_->write(bytes) != bytes.size() || !file_->flush()) {
        qCWarning(lcPrint).noquote() << "Write to" << path_ << "failed:" << file_->errorString();
        file_.reset();
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> FilePrinterLink::disconnect() {
    // Read before the reset, which closes the file and would make the answer false.
    const bool wasOpen = isConnected();
    file_.reset();
    co_return wasOpen;
}
