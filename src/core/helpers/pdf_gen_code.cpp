#include "helpers/pdf_gen_code.h"

#include <QBuffer>
#include <QPdfWriter>
#include <exception>

#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "logging.h"
#include "platform/clock.h"
#include "platform/print_dialog_bridge.h"

namespace {
const QString kJobName = QStringLiteral("Document");

QPageLayout a4(qreal marginMillimetres) {
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(marginMillimetres, marginMillimetres, marginMillimetres, marginMillimetres),
        QPageLayout::Millimeter);
}
}  // namespace

QByteArray salesReportPdf(const SalesReport& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(a4(0));
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Sales Report"));
        writer.setCreator(QStringLiteral("Tallimo POS"));
        history::paintSalesReport(writer, report);
    }
    return bytes;
}

QCoro::Task<> generateSalesHistoryPdf(QList<OrderPtr> sales, QString rangeText) {
    try {
        const StorePtr store = Registry::get<StoreController>().store.value();
        SalesReport report;
        report.storeName = store->name;
        report.storePhone = store->phone;
        report.storeEmail = store->email;
        report.rangeText = std::move(rangeText);
        report.sales = std::move(sales);
        report.year = Registry::get<Clock>().nowLocal().date().year();

        // The whole document exists before the dialog shows; every request gets these bytes.
        const QByteArray pdf = salesReportPdf(report);
        PrintJob job;
        job.name = kJobName;
        job.proposedLayout = a4(20);
        job.documentBytes = [pdf](const QPageLayout&) { return QByteArray(pdf); };
        job.paint = [report](QPagedPaintDevice& device) {
            history::paintSalesReport(device, report);
        };
        co_await Registry::get<PrintDialogBridge>().showPrintDialog(std::move(job));
    } catch (const std::exception& error) {
        qCWarning(lcReport).noquote() << "Sales report failed:" << error.what();
    }
}
