#pragma once

#include <QDateTime>
#include <QString>

#include "models/order_model.h"
#include "text/formatters.h"

// Texts of the sales-history page and its report, free of widgets.
namespace history {

// "May 1 - May 31, 2024": the start without its year, then the end in full.
QString rangeChipText(const Formatters& formatters, const QDateTime& start, const QDateTime& end);
// "from May 1 to May 31, 2024", the title line of the report.
QString reportRangeText(const Formatters& formatters, const QDateTime& start, const QDateTime& end);

// Units sold: the sum of the lines' quantity texts read as integers. A line whose quantity is
// missing or not an integer text counts nothing.
qint64 itemsCount(const OrderModel& order);
// "K" and the amount with exactly two decimals: K25.00, K7.50.
QString twoDecimalAmount(const Money& amount);
// "May 1, 2024 13:45:12": the sale's date, then its time of day without the fraction.
QString dateTimeCell(const Formatters& formatters, const OrderModel& order);

}  // namespace history
