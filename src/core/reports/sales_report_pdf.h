#pragma once

#include <qcorotask.h>
#include <QByteArray>

#include "reports/sales_report_layout.h"

class PrintDialogBridge;

// The sales report as a PDF: A4 portrait, 20 mm margins.
QByteArray salesReportPdf(const SalesReport& report);

// Hands the report to the system print dialog `dialog` (job "Document", A4 proposed) and
// finishes when the dialog closes.
QCoro::Task<> printSalesReport(PrintDialogBridge& dialog, SalesReport report);
