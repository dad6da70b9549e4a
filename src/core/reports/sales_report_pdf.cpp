/*
 * Renders the sales report to PDF bytes and hands them to the print dialog, together with a
 * callback that paints the same report.
 */
#include "reports/sales_report_pdf.h"

#include "reports/a4_document.h"

QByteArray salesReportPdf(const SalesReport& report) {
    return a4::pdf(QStringLiteral("Sales Report"), [&report](QPagedPaintDevice& device) {
        reports::paintSalesReport(device, report);
    });
}

QCoro::Task<> printSalesReport(PrintDialogBridge& dialog, SalesReport report) {
    QByteArray pdf = salesReportPdf(report);
    // Holds its own copy of the report, so the callback does not depend on this coroutine's
    // parameters.
    a4::Painter paint = [report](QPagedPaintDevice& device) {
        reports::paintSalesReport(device, report);
    };
    QString jobName = QStringLiteral("Document");
    co_await a4::showPrintDialog(dialog, std::move(jobName), std::move(pdf), std::move(paint));
}
