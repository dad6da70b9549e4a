/*
 * Reads the printer setting into a kind with its host, port or path, and builds from that either
 * the link or the wording for the settings page. Both uses share one parser, so the wording and
 * the link follow the same reading. Text that cannot be read leaves the kind at Bluetooth and
 * fills in a problem, which makePrinterLink logs before falling back.
 */
#include "printing/printer_link_setting.h"

#include <QUrl>

#include "logging.h"
#include "printing/ble_printer_link.h"
#include "printing/file_printer_link.h"
#include "printing/tcp_printer_link.h"

namespace {
constexpr quint16 kRawPrintPort = 9100;
}

QString printerDescription(const QString& setting, const QString& storePrinterAddress) {
    const PrinterSetting parsed = parsePrinterSetting(setting);
    switch (parsed.kind) {
        case PrinterSetting::Kind::Network:
            return QStringLiteral("Network printer %1:%2").arg(parsed.host).arg(parsed.port);
        case PrinterSetting::Kind::File:
            return QStringLiteral("Receipt file ") + parsed.path;
        case PrinterSetting::Kind::Bluetooth:
            break;
    }
    // An empty setting and one that was not understood both end up here, as Bluetooth is the kind
    // the parser starts from.
    const QString address = storePrinterAddress.trimmed();
    return address.isEmpty() ? QStringLiteral("No printer")
                             : QStringLiteral("Bluetooth printer ") + address;
}

PrinterSetting parsePrinterSetting(const QString& setting) {
    PrinterSetting parsed;
    const QString text = setting.trimmed();
    if (text.isEmpty()) {
        return parsed;
    }
    if (text.startsWith(QStringLiteral("file:"))) {
        parsed.path = text.mid(5);
        if (parsed.path.isEmpty()) {
            parsed.problem = QStringLiteral("\"file:\" names no file");
        } else {
            parsed.kind = PrinterSetting::Kind::File;
        }
        return parsed;
    }
    if (text.startsWith(QStringLiteral("tcp://"))) {
        const QUrl url(text, QUrl::StrictMode);
        const int port = url.port(kRawPrintPort);
        // A lone trailing slash is accepted, but a longer path is refused, since only host and
        // port are kept.
        const bool plain = url.path().isEmpty() || url.path() == QStringLiteral("/");
        if (!url.isValid() || url.host().isEmpty() || port < 1 || !plain ||
            !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
            parsed.problem = QStringLiteral("expected tcp://HOST:PORT");
        } else {
            parsed.kind = PrinterSetting::Kind::Network;
            parsed.host = url.host();
            // QUrl rejects ports above 65535 and the check above rejects 0, so the value fits in
            // 16 bits.
            parsed.port = quint16(port);
        }
        return parsed;
    }
    parsed.problem = QStringLiteral("expected tcp://HOST:PORT or file:PATH");
    return parsed;
}

std::shared_ptr<PrinterLink> makePrinterLink(const QString& setting) {
    const PrinterSetting parsed = parsePrinterSetting(setting);
    if (!parsed.problem.isEmpty()) {
        qCWarning(lcPrint).noquote()
            << "Printer setting" << setting << "not understood (" << parsed.problem
            << "); printing to the store's Bluetooth printer";
    }
    switch (parsed.kind) {
        case PrinterSetting::Kind::Network:
            return std::make_shared<TcpPrinterLink>(parsed.host, parsed.port);
        case PrinterSetting::Kind::File:
            return std::make_shared<FilePrinterLink>(parsed.path);
        case PrinterSetting::Kind::Bluetooth:
            break;
    }
    return std::make_shared<BlePrinterLink>(makeQtBleRadio());
}
