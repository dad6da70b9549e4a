#pragma once

#include <QString>

#include "printing/receipt_layout.h"
#include "reports/z_report.h"

namespace reports {

// The end-of-day report as ESC/POS bytes for the 58 mm receipt printer, in the receipt's
// style: the store's name and phone, the day's figures, a line per product sold, the
// totals with what the drawer should hold, the sales not sent yet, who printed it and when.
BuiltReceipt buildZReportReceipt(const ZReport& report, const ZReportHeading& heading);

}  // namespace reports
