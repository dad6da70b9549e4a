#pragma once

#include <QDateTime>
#include <QString>

#include "models/order_model.h"
#include "text/formatters.h"

// Texts of the sales-history page and its report, free of widgets.
namespace history {

// "May 1 - May 31, 2024": the start without its year, then the end in full.
QString rangeChipText(const Formatters& formatters, const QDateTime& start, const QDateTime& end);
// "from May 1, 2024 to May 30, 2024", the title line of the report: both dates with their
// years, the end named by the last day whose sales the list holds (a range ending at 00:00
// holds none of that day).
QString reportRangeText(const Formatters& formatters, const QDateTime& start, const QDateTime& end);

// Units sold: the sum of the lines' quantity texts read as integers. A line whose quantity is
// missing or not an integer text counts nothing.
qint64 itemsCount(const OrderModel& order);
// The amount in the display format: K25.00, K1,234.50.
QString twoDecimalAmount(const Money& amount);
// The change of a sale: "K0.50", or "K0.90 short" for a sale accepted short.
QString changeCell(const Money& change);
// How a sale was paid: "Cash", "Mobile money 8F3K2L", "Cash + Mobile money 8F3K2L"; "Cash"
// for sales kept before their tenders were.
QString tenderCell(const OrderModel& order);
// The amount paid by one method (the key "cash", "mobile_money" or "card"); for cash the
// cash handed over. Sales without tenders were paid in cash.
Money tenderAmount(const OrderModel& order, const QString& method);
// "K0.90 short" for a negative change of -0.9.
QString shortText(const Money& change);
// Whether the sale answers a search of the history: every word of `query` is part of its
// number or is its till's code, in any case, so "3F2A" finds the sales of till 3F2A,
// "114911" the numbers that hold it, and the receipt's "ORD-20270104114911 · till 3F2A" the
// one sale. An empty query finds every sale. It reads the sale's number and id alone (the
// history searches through every order without unpacking them).
bool matchesSearch(const OrderModel& order, const QString& query);
// "May 1, 2024 13:45:12": the sale's date, then its time of day without the fraction.
QString dateTimeCell(const Formatters& formatters, const OrderModel& order);
// The same of any local date-time text.
QString dateTimeCell(const Formatters& formatters, const QString& datetime);

}  // namespace history
