/*
 * Places each return under its sale in the history and works out how many units came back. The row
 * list is built from positions alone: returns are keyed by the list position of their sale, then
 * the listed sales are walked in order and each picks up its own. The cells show a return's
 * amounts negated, and the unit counts are matched by product id.
 */
#include "history/return_rows.h"

#include <algorithm>

#include "history/history_columns.h"
#include "history/history_texts.h"

namespace history {

QList<HistoryRow> rowsWithReturns(const OrderSelection& sales,
                                  const QHash<QString, QList<ReturnPtr>>& returns) {
    // By the list position of their sale: a few returns, looked up once each.
    QHash<qsizetype, const QList<ReturnPtr>*> returnsAt;
    // The map keeps pointers into `returns`, which stays unchanged while the rows are built. A
    // return whose sale has no list position is left out.
    for (auto each = returns.constBegin(); each != returns.constEnd(); ++each) {
        if (const std::optional<qsizetype> position = sales.listPositionOf(each.key())) {
            returnsAt.insert(*position, &each.value());
        }
    }
    QList<HistoryRow> rows;
    if (returnsAt.isEmpty()) {
        return rows;
    }
    rows.reserve(sales.size() + returnsAt.size());
    for (qsizetype i = 0; i < sales.size(); ++i) {
        rows.append({i, nullptr});
        // `i` is the place among the listed sales, while the map is keyed by list position, so it
        // is translated first.
        if (const auto found = returnsAt.constFind(sales.listPosition(i));
            found != returnsAt.constEnd()) {
            for (const ReturnPtr& refund : **found) {
                rows.append({i, refund});
            }
        }
    }
    return rows;
}

QString returnCell(const Formatters& formatters, const ReturnRecord& refund, int column) {
    switch (column) {
        case kOrderNumberColumn: {
            const QString text = QStringLiteral("Return: ") + refund.reason;
            return refund.sent ? text : text + QStringLiteral(" · not sent");
        }
        case kItemsColumn:
            return QString::number(-refund.units());
        case kTotalColumn:
        // Total and cash show the same amount, since the whole total was paid back.
        case kCashColumn:
            return twoDecimalAmount(-refund.total);
        case kTaxColumn:
            return twoDecimalAmount(-refund.tax);
        case kSubtotalColumn:
            return twoDecimalAmount(-refund.subtotal);
        case kTenderColumn:
            return QStringLiteral("Paid back");
        case kDateTimeColumn:
            return dateTimeCell(formatters, refund.datetime);
        // The serial, change and actions columns stay empty for a return.
        default:
            return {};
    }
}

QString returnedUnitsText(qint64 units) {
    return units > 0 ? QStringLiteral("%1 returned").arg(units) : QString();
}

qint64 unitsReturnedOf(const QList<ReturnPtr>& returns, const QString& productId) {
    qint64 units = 0;
    for (const ReturnPtr& refund : returns) {
        for (const ReturnLine& line : refund->lines) {
            if (line.productId == productId) {
                units += line.units;
            }
        }
    }
    return units;
}

QList<qint64> unitsReturnedPerLine(const OrderModel& sale, const QList<ReturnPtr>& returns) {
    QHash<QString, qint64> left;
    QList<qint64> perLine;
    for (const OrderItem& line : sale.products) {
        const QString productId = line.productId.value_or(QString());
        // Counted once per product; later lines of the same product draw on what the earlier ones
        // left.
        if (!left.contains(productId)) {
            left.insert(productId, unitsReturnedOf(returns, productId));
        }
        qint64& unassigned = left[productId];
        bool read = false;
        const qint64 sold = line.quantity.value_or(QString()).trimmed().toLongLong(&read);
        // With 4 units returned and lines of 2 and 3 sold, the first line takes 2 and the second
        // the other 2. A negative quantity counts as 0, so it cannot add to the units left, and an
        // unreadable one takes none.
        const qint64 units = read ? std::min(unassigned, std::max<qint64>(sold, 0)) : 0;
        unassigned -= units;
        perLine.append(units);
    }
    return perLine;
}

}  // namespace history
