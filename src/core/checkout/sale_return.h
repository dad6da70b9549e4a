#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "models/order_lines.h"
#include "models/order_model.h"
#include "money/money.h"
#include "storage/queued_sale.h"

// The reasons a cashier picks from; "Other" comes with a text of its own.
inline const QStringList kReturnReasons{QStringLiteral("Damaged"), QStringLiteral("Wrong item"),
                                        QStringLiteral("Changed mind"), QStringLiteral("Other")};
// What a void of the last sale records as its reason.
inline const QString kVoidReason = QStringLiteral("Void");

// One line of a sale as a return offers it: what was sold, at what price, and how many units
// earlier returns of the sale took back already.
struct ReturnableLine {
    ShownLine sold;
    qint64 soldUnits = 0;  // zero when the stored quantity does not read
    qint64 returnedBefore = 0;

    qint64 returnable() const { return std::max<qint64>(0, soldUnits - returnedBefore); }
};

// The sale's lines, each with what `earlier` (every known return of the sale) took back.
QList<ReturnableLine> returnableLines(const OrderModel& sale, const ProductsById& products,
                                      const std::vector<QueuedSale>& earlier);

// What the cashier chose for one line.
struct ReturnChoice {
    qint64 units = 0;
    bool restock = true;
};

// Who takes the return, when, and under which document id (made by the till).
struct ReturnContext {
    QString returnId;
    QString datetime;  // the local date-time text
    QString user;
    QString storeId;
};

// A return ready to be saved and queued, or why it cannot be taken.
struct PlannedReturn {
    QueuedSale entry;  // the refund document and the units it puts back
    Money payBack;     // what the cashier hands back
    QString error;     // empty when the return can be taken

    bool ok() const { return error.isEmpty(); }
};

// The return of `choices` (one per line of `lines`, in order) with `reason`. Refused: no
// unit chosen, more units than a line has left to return, a line without a readable quantity
// or price, an empty reason. A line's amount is its price as sold less its share of the
// line's discount; its tax is the unit tax as sold. A discount on the whole cart lowers the
// return's subtotal and tax in the proportion it lowered the sale's, so returning every line
// pays back exactly what the sale took.
PlannedReturn planReturn(const OrderModel& sale, const QList<ReturnableLine>& lines,
                         const QList<ReturnChoice>& choices, const QString& reason,
                         const ReturnContext& context);

// "Pay back K17.50".
QString payBackText(const Money& amount);

// How long after a sale its till may still void it.
inline constexpr qint64 kVoidWindowSeconds = qint64{10} * 60;

// The void of this till's last sale: every line whole, back to stock, with reason "Void".
// Refused when `soldAt` is more than ten minutes before `now` (or after it), when the sale
// was not made on this till, or when returns took any of it back already.
PlannedReturn planVoid(const OrderModel& sale, const QList<ReturnableLine>& lines,
                       const QDateTime& soldAt, const QDateTime& now, bool madeOnThisTill,
                       const ReturnContext& context);

class LocalDatabase;
class SaleQueue;
// Keeps the return on this computer first, then hands it to the queue that sends it; throws
// StorageError when it could not be kept (nothing is queued then).
void keepAndQueueReturn(LocalDatabase& database, SaleQueue& queue, QueuedSale& refund);
