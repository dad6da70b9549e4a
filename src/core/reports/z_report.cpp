/*
 * Boils one local day's orders down to end-of-day figures, then words them as label and value rows
 * for the printed forms. buildZReport picks the day's orders, sorts them oldest first and adds
 * them to the totals, tenders and product lines in one pass; the day's returns come off the drawer
 * cash last. Unreadable data becomes a warning instead of stopping the report. Shifts, drawer
 * openings and earlier parked carts keep their defaults here, so the caller sets them before the
 * rows are made. The row functions just read the finished report.
 */
#include "reports/z_report.h"

#include <QHash>
#include <algorithm>

#include "history/history_texts.h"
#include "models/order_lines.h"
#include "models/tender.h"
#include "money/money_format.h"
#include "shift/cash_up.h"

namespace reports {
namespace {
// Finds the entry for a method, adding an empty one at its sorted place if there is none. Adding
// can move the other entries, so a reference from an earlier call must not be used after the next
// one.
ZReportTender& tenderOf(QList<ZReportTender>& tenders, const QString& method) {
    for (ZReportTender& tender : tenders) {
        if (tender.method == method) {
            return tender;
        }
    }
    tenders.append({method, 0, Money()});
    // Cash, mobile money and card first, in that order; others after them.
    const auto rank = [](const QString& key) {
        // A key that is no known tender ranks 3, behind the known ones; the stable sort keeps
        // several such keys in the order they were first used.
        const auto known = tenderFromKey(key);
        return known ? static_cast<int>(*known) : 3;
    };
    std::stable_sort(tenders.begin(), tenders.end(),
                     [&](const ZReportTender& a, const ZReportTender& b) {
                         return rank(a.method) < rank(b.method);
                     });
    // The sort may have moved the new entry, so it is looked up again: adding cash to a list that
    // holds card puts cash at index 0, not at the end.
    for (ZReportTender& tender : tenders) {
        if (tender.method == method) {
            return tender;
        }
    }
    return tenders.last();
}

// Adds one sale to the tenders it was paid with. Amounts are summed per payment, while the number
// of sales goes up once per method, so the methods in use are gathered in a set first.
void addTenders(QList<ZReportTender>& tenders, const OrderModel& order, const Money& cashKept) {
    const QString cash = tenderKey(TenderMethod::Cash);
    QSet<QString> used;
    // A sale with no payment entries counts as cash, even if its cash is zero, so that it still
    // shows under a tender. A sale with entries counts here when it also has a cash amount.
    if (order.payments.isEmpty() || !order.cash.isZero()) {
        ZReportTender& tender = tenderOf(tenders, cash);
        tender.amount += cashKept;
        used.insert(cash);
    }
    for (const OrderPayment& payment : order.payments) {
        if (payment.method == cash) {
            continue;  // counted above from the sale's cash and change
        }
        tenderOf(tenders, payment.method).amount += payment.amount;
        used.insert(payment.method);
    }
    // Two card payments of 20.00 and 15.00 in one sale add 35.00 to card but one sale. The entries
    // exist by now, so the set's arbitrary order does not affect the result.
    for (const QString& method : std::as_const(used)) {
        ++tenderOf(tenders, method).sales;
    }
}
}  // namespace

ZReport buildZReport(const QDate& day, const QList<OrderPtr>& orders,
                     const QList<ProductPtr>& products, const QSet<QString>& waitingOrderNos,
                     const QList<ReturnPtr>& returns) {
    ZReport report;
    report.day = day;

    const ProductsById known = productsById(products);

    struct DaySale {
        LocalMicros at;
        OrderPtr order;
    };
    QList<DaySale> daySales;
    for (const OrderPtr& order : orders) {
        if (!order) {
            continue;
        }
        // Without a readable date-time the sale cannot be placed on a day, so it stays out of the
        // totals whichever day is asked for, and the warning names it.
        const std::optional<LocalMicros> at = parseLocalDateTimeText(order->datetime);
        if (!at) {
            report.warnings.append(
                QStringLiteral("End of day: order %1 has an unreadable date \"%2\"; left out")
                    .arg(order->orderNo, order->datetime));
            continue;
        }
        if (localDateOfText(order->datetime) == day) {  // no time-zone lookup per order
            daySales.append({*at, order});
        }
    }
    // The loop below relies on oldest first: it takes the first and last sale times, the name a
    // product was last sold under and the order of the unsent list from this order. Sales at the
    // same moment keep their incoming order.
    std::stable_sort(daySales.begin(), daySales.end(),
                     [](const DaySale& a, const DaySale& b) { return a.at < b.at; });

    // Maps a product id to its index in report.products. The indexes hold because lines are only
    // appended until the loop ends; sorting by name must wait until then.
    QHash<QString, qsizetype> lineOfProduct;
    for (const DaySale& sale : daySales) {
        const OrderModel& order = *sale.order;
        ++report.sales;
        report.units += history::itemsCount(order);
        report.gross += order.total;
        report.tax += order.tax;
        report.discounts += order.discount;
        report.cash += order.cash;
        report.change += order.change;
        const Money cashKept = cash_up::cashKept(order);
        // A negative change means the sale was accepted short. Subtracting it adds the shortfall:
        // a change of -5.00 raises shortTotal by 5.00.
        if (order.change.isNegative()) {
            ++report.shortSales;
            report.shortTotal -= order.change;
        }
        report.inDrawer += cashKept;
        addTenders(report.tenders, order, cashKept);
        if (!report.firstSale) {
            report.firstSale = sale.at;
        }
        report.lastSale = sale.at;
        if (waitingOrderNos.contains(order.orderNo)) {
            report.notSent.append({order.orderNo, order.total});
        }

        for (const OrderItem& item : order.products) {
            const ShownLine sold = shownLine(item, known.value(item.productId.value_or(QString())));
            // Skips just this product line; the sale's own totals were already added above.
            if (!sold.units) {
                report.warnings.append(
                    QStringLiteral("End of day: order %1 has an unreadable quantity for \"%2\"")
                        .arg(order.orderNo, sold.productId));
                continue;
            }
            qsizetype index = lineOfProduct.value(sold.productId, -1);
            if (index < 0) {
                ZReportLine line;
                line.productId = sold.productId;
                // Starts at zero, because an empty amount means that the price is unknown.
                line.amount = Money();
                index = report.products.size();
                lineOfProduct.insert(sold.productId, index);
                report.products.append(line);
            }
            ZReportLine& line = report.products[index];
            line.name = sold.name;
            line.units += *sold.units;
            line.atTodaysPrice = line.atTodaysPrice || sold.atTodaysPrice;
            // One unpriced sale blanks the product's amount for the whole day, since a partial sum
            // would look complete. Once blank it stays blank: later priced sales add units but no
            // amount, and the warning is not repeated. Otherwise 3 units at 10.00 plus 1.60 tax
            // add 34.80.
            if (!sold.unitPrice) {
                if (line.amount) {
                    report.warnings.append(
                        QStringLiteral("End of day: product \"%1\" has no readable price; its "
                                       "amount is left blank")
                            .arg(sold.productId));
                }
                line.amount.reset();
            } else if (line.amount) {
                *line.amount += (*sold.unitPrice + sold.unitTax) * *sold.units;
            }
        }
    }

    std::stable_sort(report.products.begin(), report.products.end(),
                     [](const ZReportLine& a, const ZReportLine& b) {
                         return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
                     });
    report.returns = returnsOn(returns, day);
    // Taken off once, after the sales are summed. The cash and change figures stay as the sales
    // recorded them, so on a day with returns they do not add up to the drawer figure by
    // themselves.
    report.inDrawer -= report.returns.total;
    return report;
}

QString zAmount(const Money& amount) {
    return money_format::display(amount);
}

QString zLineName(const ZReportLine& line) {
    return line.atTodaysPrice ? line.name + QStringLiteral(" (") + kAtTodaysPrice + QLatin1Char(')')
                              : line.name;
}

// Gives the time of day without the date, such as 08:15:02, and a dash when the day had no sale.
QString zTime(const std::optional<LocalMicros>& at) {
    if (!at) {
        return QStringLiteral("-");
    }
    return toDateTime(*at).toString(QStringLiteral("HH:mm:ss"));
}

QList<ZReportFigure> zReportSummary(const ZReport& report) {
    return {
        {QStringLiteral("Day"), report.day.toString(Qt::ISODate)},
        {QStringLiteral("Sales"), QString::number(report.sales)},
        {QStringLiteral("Units sold"), QString::number(report.units)},
        {QStringLiteral("First sale"), zTime(report.firstSale)},
        {QStringLiteral("Last sale"), zTime(report.lastSale)},
    };
}

QList<ZReportFigure> zReportTenders(const ZReport& report) {
    QList<ZReportFigure> figures;
    for (const ZReportTender& tender : report.tenders) {
        // A method that is no known tender is shown by its stored key, so its money still appears
        // on the report.
        const auto method = tenderFromKey(tender.method);
        figures.append({method ? tender_settings::name(*method) : tender.method,
                        QStringLiteral("%1 x %2").arg(tender.sales).arg(zAmount(tender.amount))});
    }
    // Listed even at zero, and emphasised once there is an opening to notice.
    figures.append({QStringLiteral("No-sale openings"), QString::number(report.drawerOpenings),
                    report.drawerOpenings > 0});
    return figures;
}

QList<ZReportFigure> zReportShifts(const ZReport& report) {
    QList<ZReportFigure> figures;
    for (const ZReport::ShiftCashUp& shift : report.shifts) {
        // Characters 11 to 15 of a date-time text are its hours and minutes: "2024-05-01 08:15:02"
        // gives "08:15". An empty closing time means that the shift is still open.
        figures.append(
            {QStringLiteral("Shift"),
             shift.opened.mid(11, 5) + QStringLiteral(" - ") +
                 (shift.closed.isEmpty() ? QStringLiteral("open") : shift.closed.mid(11, 5)),
             true});
        figures.append({QStringLiteral("Float"), zAmount(shift.openingFloat)});
        figures.append({QStringLiteral("Cash in"), zAmount(shift.cashIn)});
        figures.append({QStringLiteral("Cash out"), zAmount(shift.cashOut)});
        // These three rows appear together or not at all, so a shift lacking one of the figures
        // shows no partial comparison. The difference is emphasised unless it is zero.
        if (shift.expected && shift.counted && shift.difference) {
            figures.append({QStringLiteral("Expected"), zAmount(*shift.expected)});
            figures.append({QStringLiteral("Counted"), zAmount(*shift.counted)});
            figures.append({QStringLiteral("Over/short"),
                            cash_up::differenceText(*shift.difference),
                            !shift.difference->isZero()});
        }
    }
    return figures;
}

QList<ZReportFigure> zReportTotals(const ZReport& report) {
    // The optional rows below are inserted by position in this list, so adding or moving a row
    // here means adjusting their indexes. One short sale of 5.00 reads "1 sale, K5.00".
    QList<ZReportFigure> totals{
        {QStringLiteral("Gross total"), zAmount(report.gross), true},
        {QStringLiteral("VAT"), zAmount(report.tax)},
        {QStringLiteral("Cash taken"), zAmount(report.cash)},
        {QStringLiteral("Change given"), zAmount(report.change)},
        {QStringLiteral("In drawer"), zAmount(report.expectedInDrawer()), true},
        {QStringLiteral("Accepted short"),
         QStringLiteral("%1 %2, %3")
             .arg(report.shortSales)
             .arg(report.shortSales == 1 ? QStringLiteral("sale") : QStringLiteral("sales"),
                  zAmount(report.shortTotal)),
         report.shortSales > 0},
    };
    // Only a day with returns lists them, before the drawer they took cash from.
    if (report.returns.count > 0) {
        // Index 4 is the "In drawer" row as long as nothing was inserted before it. This must run
        // before the discounts are inserted at 2; the other way round, the returns would land
        // above "Change given".
        totals.insert(4, {QStringLiteral("Returns"), returnsTallyText(report.returns)});
    }
    // Only a day that gave discounts lists them, after the VAT.
    if (!report.discounts.isZero()) {
        totals.insert(2, {QStringLiteral("Discounts"), zAmount(report.discounts)});
    }
    return totals;
}

}  // namespace reports
