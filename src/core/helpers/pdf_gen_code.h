#pragma once
// The sales report the history page prints: gathers the store's details and hands on to reports/.

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

#include "models/order_model.h"
#include "reports/sales_report_pdf.h"

class Clock;
class PrintDialogBridge;

// Builds the sales report of the listed sales for the store in the registry, dated by `clock`,
// then hands it to `printDialog` and finishes when the dialog closes. A failure is written to
// the console. `printDialog` must outlive the dialog.
QCoro::Task<> generateSalesHistoryPdf(QList<OrderPtr> sales, QString rangeText, const Clock& clock,
                                      PrintDialogBridge& printDialog);
