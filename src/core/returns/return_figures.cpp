/*
 * Adds up refunds for the reports: returnsOn feeds the returns of the asked day to
 * ReturnsTally::add, and returnsTallyText turns the sums into text.
 */
#include "returns/return_figures.h"

#include "money/money_format.h"
#include "text/date_time_text.h"

void ReturnsTally::add(const ReturnRecord& refund) {
    ++count;
    units += refund.units();
    total += refund.total;
    tax += refund.tax;
}

ReturnsTally returnsOn(const QList<ReturnPtr>& returns, QDate day) {
    ReturnsTally tally;
    for (const ReturnPtr& refund : returns) {
        // A date-time that does not read equals no day.
        if (localDateOfText(refund->datetime) == day) {
            tally.add(*refund);
        }
    }
    return tally;
}

QString returnsTallyText(const ReturnsTally& tally) {
    return QStringLiteral("%1, %2").arg(tally.count).arg(money_format::display(tally.total));
}
