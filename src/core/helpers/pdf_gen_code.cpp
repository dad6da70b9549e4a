/*
 * Gathers store details and sales into one report, which is painted through the same routine twice
 * over: into PDF bytes up front, and onto a device by the callback given to the print dialog.
 */
#include "helpers/pdf_gen_code.h"

#include <exception>

#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "logging.h"
#include "platform/clock.h"
#include "reports/a4_document.h"

QByteArray salesReportPdf(const SalesReport& report) {
    return a4::pdf(QStringLiteral("Sales Report"), [&report](QPagedPaintDevice& device) {
        history::paintSalesReport(device, report);
    });
}

QCoro::Task<> generateSalesHistoryPdf(QList<OrderPtr> sales, QString rangeText) {
    // The try also spans the co_await, so a std::exception from the dialog is logged too and the
    // awaiting caller sees a normal finish.
    try {
        const StorePtr store = Registry::get<StoreController>().store.value();
        SalesReport report;
        report.storeName = store->name;
        report.storePhone = store->phone;
        report.storeEmail = store->email;
        report.rangeText = std::move(rangeText);
        report.sales = std::move(sales);
        report.year = Registry::get<Clock>().nowLocal().date().year();

        QByteArray pdf = salesReportPdf(report);
        // Captures a copy of the report, so the callback does not depend on this frame's local.
        a4::Painter paint = [report](QPagedPaintDevice& device) {
            history::paintSalesReport(device, report);
        };
        QString jobName = QStringLiteral("Document");
        co_await a4::showPrintDialog(std::move(jobName), std::move(pdf), std::move(paint));
    } catch (const std::exception& error) {
        qCWarning(lcReport).noquote() << "Sales report failed:" << error.what();
    }
}
