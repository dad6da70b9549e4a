#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "models/order_model.h"
#include "money/money.h"
#include "returns/return_record.h"

// The cash a shift's drawer should hold, and how far the counted drawer is from it.
namespace cash_up {

// What the day's report shows of one shift.
struct ShiftCashUp {
    QString opened;
    QString closed;  // empty while open
    Money openingFloat;
    Money cashIn;
    Money cashOut;
    std::optional<Money> expected;
    std::optional<Money> counted;
    std::optional<Money> difference;
};

// Cash put in or taken out during a shift, with why ("change brought in", "banked").
struct CashMovement {
    Money amount;
    QString reason;
};

// The notes and coins a drawer is counted in: K100, K50, K20, K10, K5, K2, K1 and 50n.
struct Denomination {
    QString label;  // "K100", "50n"
    Money value;
};
QList<Denomination> denominations();
// The sum of `counts`, one per denomination in the order above (missing ones count 0).
Money countedFromPieces(const QList<qint64>& counts);

// The cash a sale left in the drawer: cash handed over less change, or the cash handed over
// when the sale was accepted short (nothing was given back).
Money cashKept(const OrderModel& sale);

// Cash this till paid back to customers for the `returns` it took from `from` to `to`
// (local date-time texts, both included). Returns taken at other tills left other drawers.
Money cashPaidBackForReturns(const QList<ReturnPtr>& returns, const QString& from,
                             const QString& to);

// float + cash kept from `sales` + cash in − cash out − cash paid back for returns.
Money expectedCash(const Money& openingFloat, const QList<OrderPtr>& sales,
                   const QList<CashMovement>& cashIn, const QList<CashMovement>& cashOut,
                   const Money& paidBackForReturns);

// counted − expected: above 0 the drawer is over, below 0 short.
inline Money difference(const Money& counted, const Money& expected) {
    return counted - expected;
}
// "Over K0.50", "Short K2.00", "Exact".
QString differenceText(const Money& difference);

}  // namespace cash_up
