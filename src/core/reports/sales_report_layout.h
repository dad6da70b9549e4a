#pragma once

#include <QList>
#include <QString>

#include "models/order_model.h"

class QPagedPaintDevice;

// Everything the printed sales report shows.
struct SalesReport {
    QString storeName;
    QString storePhone;
    QString storeEmail;
    QString rangeText;      // "from May 1, 2024 to May 30, 2024"
    QList<OrderPtr> sales;  // in the order listed, newest first
    int year = 0;           // of the footer "Tallimo POS 2025"
};

namespace reports {

// The report's table cells of one sale: serial, order number, units sold, total, tax, cash
// and the date-time without its fraction. Amounts in the display format (K1,234.50).
QStringList reportRow(int serial, const OrderModel& sale);
QStringList reportHeader();
// The last row: "Total (N sales)", the units, and the sums of total, tax and cash.
QStringList reportTotalRow(const QList<OrderPtr>& sales);
// How many pages the report takes.
int salesReportPages(const SalesReport& report);

// Paints the report onto A4 portrait pages with 20 mm margins. The device must already be
// set to A4 without margins of its own. The heading sits on the first page; a table that does
// not fit below it starts on the next page, and one taller than a page flows over as many
// pages as it needs with its header row repeated. The table ends with the total row. The
// footer is on every page: "Page 2 of 3" at the left, "Tallimo POS 2025" at the right.
void paintSalesReport(QPagedPaintDevice& device, const SalesReport& report);

}  // namespace reports
