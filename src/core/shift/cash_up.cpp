/*
 * Works out what cash a drawer should hold and puts a counted drawer into money and words. The
 * functions keep no state: expectedCash adds up what cashKept gives for each sale and takes the
 * returns' sum as an argument, so the caller must work that out first for the same span of time.
 */
#include "shift/cash_up.h"

#include "money/money_format.h"

namespace cash_up {

QList<Denomination> denominations() {
    return {{QStringLiteral("K100"), Money::whole(100)},
            {QStringLiteral("K50"), Money::whole(50)},
            {QStringLiteral("K20"), Money::whole(20)},
            {QStringLiteral("K10"), Money::whole(10)},
            {QStringLiteral("K5"), Money::whole(5)},
            {QStringLiteral("K2"), Money::whole(2)},
            {QStringLiteral("K1"), Money::whole(1)},
            {QStringLiteral("50n"), Money::fromUnits(50, 2)}};
}

// Counts are matched to denominations by position, so reordering that list changes what they mean.
// Counts of 2, 0, 1 give 2 × 100 + 0 × 50 + 1 × 20 = 220; counts past the last denomination are
// ignored.
Money countedFromPieces(const QList<qint64>& counts) {
    const QList<Denomination> pieces = denominations();
    Money sum;
    for (qsizetype i = 0; i < pieces.size() && i < counts.size(); ++i) {
        sum += pieces.at(i).value * counts.at(i);
    }
    return sum;
}

Money cashKept(const OrderModel& sale) {
    // Negative change marks a short sale: cash 50 with change −10 left 50, where subtracting would
    // give 60.
    return sale.change.isNegative() ? sale.cash : sale.cash - sale.change;
}

Money cashPaidBackForReturns(const QList<ReturnPtr>& returns, const QString& from,
                             const QString& to) {
    Money paidBack;
    for (const ReturnPtr& refund : returns) {
        // The date-time texts sort as the times they name.
        if (refund->takenHere && refund->datetime >= from && refund->datetime <= to) {
            paidBack += refund->total;
        }
    }
    return paidBack;
}

Money expectedCash(const Money& openingFloat, const QList<OrderPtr>& sales,
                   const QList<CashMovement>& cashIn, const QList<CashMovement>& cashOut,
                   const Money& paidBackForReturns) {
    Money expected = openingFloat;
    for (const OrderPtr& sale : sales) {
        if (sale) {
            expected += cashKept(*sale);
        }
    }
    for (const CashMovement& in : cashIn) {
        expected += in.amount;
    }
    for (const CashMovement& out : cashOut) {
        expected -= out.amount;
    }
    return expected - paidBackForReturns;
}

QString differenceText(const Money& difference) {
    if (difference.isZero()) {
        return QStringLiteral("Exact");
    }
    // The word carries the sign, so the amount is shown without it: −2 reads "Short K2.00".
    return (difference.isNegative() ? QStringLiteral("Short ") : QStringLiteral("Over ")) +
           money_format::display(difference.isNegative() ? -difference : difference);
}

}  // namespace cash_up
