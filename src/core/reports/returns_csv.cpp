/*
 * Writes the returns of the listed sales as CSV, one row each, using the shared CSV helpers for
 * formula guarding, quoting and encoding. The sales lead the way: their order sets the order of
 * the rows, and a return whose sale is not listed does not appear.
 */
#include "reports/returns_csv.h"

#include <QStringList>

#include "money/money_format.h"
#include "reports/csv_writer.h"

namespace reports {
namespace {
QString linesText(const ReturnRecord& refund) {
    QStringList lines;
    for (const ReturnLine& line : refund.lines) {
        // The name is filled in last, so a "%1" inside a product's name is not taken for a
        // placeholder. A line without a name shows its product id.
        QString text = QStringLiteral("%1 x %2")
                           .arg(line.units)
                           .arg(line.name.isEmpty() ? line.productId : line.name);
        if (line.restock) {
            text += QStringLiteral(" (to stock)");
        }
        lines.append(text);
    }
    return lines.join(QStringLiteral("; "));
}
}  // namespace

QByteArray returnsCsv(const QList<OrderPtr>& sales,
                      const QHash<QString, QList<ReturnPtr>>& returns) {
    QList<QStringList> rows{
        {QStringLiteral("Return id"), QStringLiteral("Order number"), QStringLiteral("Date time"),
         QStringLiteral("Items"), QStringLiteral("Subtotal"), QStringLiteral("Tax"),
         QStringLiteral("Total"), QStringLiteral("Reason"), QStringLiteral("User"),
         QStringLiteral("Sent"), QStringLiteral("Lines")}};
    for (const OrderPtr& sale : sales) {
        if (!sale) {
            continue;
        }
        // Looked up by the sale's id, not its order number; a sale without returns gives an empty
        // list and adds no row.
        for (const ReturnPtr& refund : returns.value(sale->id)) {
            // The cells match the headings above by position, so both lists must change together.
            rows.append({csvText(refund->id), csvText(sale->orderNo), csvText(refund->datetime),
                         QString::number(refund->units()), money_format::plain(refund->subtotal),
                         money_format::plain(refund->tax), money_format::plain(refund->total),
                         csvText(refund->reason), csvText(refund->user),
                         refund->sent ? QStringLiteral("yes") : QStringLiteral("no"),
                         csvText(linesText(*refund))});
        }
    }
    return csvDocument(rows);
}

}  // namespace reports
