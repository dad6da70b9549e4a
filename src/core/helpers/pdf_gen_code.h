#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QList>
#include <QString>

#include "history/sales_report_layout.h"
#include "models/order_model.h"

// The sales report as a PDF: A4 portrait, 20 mm margins.
QByteArray salesReportPdf(const SalesReport& report);

// Builds the sales report of the listed sales for the store in the registry, then hands it to
// the system print dialog (job "Document", A4 proposed) and finishes when the dialog closes.
// A failure is written to the console.
QCoro::Task<> generateSalesHistoryPdf(QList<OrderPtr> sales, QString rangeText);
