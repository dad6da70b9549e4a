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
    QString rangeText;      // "from May 1 to May 31, 2024"
    QList<OrderPtr> sales;  // in the order listed, newest first
    int year = 0;           // of the footer "Tallimo POS 2025"
};

namespace reports {

// The report's table cells of one sale: serial, order number, number of lines, total, cash
// and the date-time without its fraction.
QStringList reportRow(int serial, const OrderModel& sale);
QStringList reportHeader();

// Paints the report onto A4 portrait pages with 20 mm margins. The device must already be
// set to A4 without margins of its own. The heading sits on the first page; a table that does
// not fit below it starts on the next page, and one taller than a page flows over as many
// pages as it needs with its header row repeated. The footer is on every page.
void paintSalesReport(QPagedPaintDevice& device, const SalesReport& report);

}  // namespace reports
