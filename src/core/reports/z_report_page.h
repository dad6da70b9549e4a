#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>

#include "reports/z_report.h"

class PrintDialogBridge;
class QPagedPaintDevice;

namespace reports {

// Paints the end-of-day report on A4 portrait pages with 20 mm margins (the device set to
// A4 without margins of its own): heading, the day's figures, the products table, the
// totals and the sales not sent yet. A long products table runs over to further pages.
void paintZReport(QPagedPaintDevice& device, const ZReport& report, const ZReportHeading& heading);

// The same as a PDF.
QByteArray zReportPdf(const ZReport& report, const ZReportHeading& heading);

// Hands the A4 report to the system print dialog `dialog` (job "End of day", A4 proposed) and
// finishes when the dialog closes. A failure is written to the console.
QCoro::Task<> printZReportPage(PrintDialogBridge& dialog, ZReport report, ZReportHeading heading);

}  // namespace reports
