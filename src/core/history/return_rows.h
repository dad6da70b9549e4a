#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "models/order_model.h"
#include "returns/return_record.h"
#include "storage/packed_orders.h"
#include "text/formatters.h"

// The sales history with each sale's returns as rows of their own, right under the sale.
namespace history {

// One row of the history: the sale `sale` (its place in the listed sales), or one of its
// returns when `refund` is set.
struct HistoryRow {
    qsizetype sale = 0;
    ReturnPtr refund;

    bool isReturn() const { return refund != nullptr; }
};

// Each listed sale, followed by its returns, oldest first; none of the sales is unpacked (the
// returns find their sales). Empty when no listed sale has a return (each row is then the
// sale of its number).
QList<HistoryRow> rowsWithReturns(const OrderSelection& sales,
                                  const QHash<QString, QList<ReturnPtr>>& returns);

// A return's cell in the history's `column` (history_columns.h): what it took back, as
// negative amounts (the cash went back), "Return: Damaged" under the sale's number, and the
// tender "Paid back".
QString returnCell(const Formatters& formatters, const ReturnRecord& refund, int column);

// "2 returned" beside a sold line that returns took units of; empty when none.
QString returnedUnitsText(qint64 units);
// The units `returns` took back of the product `productId`.
qint64 unitsReturnedOf(const QList<ReturnPtr>& returns, const QString& productId);
// The units `returns` took back of each line of `sale`, in its order: a product sold on
// several lines has its returned units counted against its lines in order, as the return
// desk counts them.
QList<qint64> unitsReturnedPerLine(const OrderModel& sale, const QList<ReturnPtr>& returns);

}  // namespace history
