/*
 * Adds up sales by calendar month and prepares the labels, tooltips and axis ticks that show them.
 * MonthlySales holds an unbroken run of months fixed at construction; add and takeBack find a
 * month by its distance from the first. Both monthlySales functions fill it with orders in the
 * window and then subtract returns. For packed orders, ready-made day figures replace reading the
 * orders of whole days.
 */
#include "stats/month_totals.h"

#include "money/money_format.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "logging.h"

QString monthName(int month) {
    static const std::array<const char*, 12> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) {
        return {};
    }
    return QString::fromLatin1(names[static_cast<size_t>(month - 1)]);
}

CalendarMonth CalendarMonth::next() const {
    return month == 12 ? CalendarMonth{year + 1, 1} : CalendarMonth{year, month + 1};
}

// Months without sales get a zero entry too; the index arithmetic in add and takeBack relies on
// there being no gaps. A first month after the last gives an empty run, and later additions are
// ignored.
MonthlySales::MonthlySales(CalendarMonth first, CalendarMonth last) {
    for (CalendarMonth month = first; month <= last; month = month.next()) {
        months_.append(MonthSales{month, Money(), 0});
    }
}

void MonthlySales::add(CalendarMonth month, const Money& total) {
    add(month, total, 1);
}

void MonthlySales::add(CalendarMonth month, const Money& total, qsizetype orders) {
    // Earlier months must be turned away here, since their negative index would pass the size
    // check below.
    if (months_.isEmpty() || month < months_.constFirst().month) {
        return;
    }
    // With November as first month, February of the next year gives 1 × 12 + 2 − 11 = 3, the
    // fourth entry.
    const qsizetype index = (month.year - months_.constFirst().month.year) * 12 + month.month -
                            months_.constFirst().month.month;
    if (index < months_.size()) {
        months_[index].total += total;
        months_[index].orders += orders;
    }
}

// Lowers the total but not the number of orders, so a month with more returns than sales goes
// below zero.
void MonthlySales::takeBack(CalendarMonth month, const Money& paidBack) {
    if (months_.isEmpty() || month < months_.constFirst().month) {
        return;
    }
    const qsizetype index = (month.year - months_.constFirst().month.year) * 12 + month.month -
                            months_.constFirst().month.month;
    if (index < months_.size()) {
        months_[index].total -= paidBack;
    }
}

bool MonthlySales::spansYears() const {
    return !months_.isEmpty() && months_.constFirst().month.year != months_.constLast().month.year;
}

QString MonthlySales::label(const CalendarMonth& month) const {
    if (!spansYears()) {
        return monthName(month.month);
    }
    // The year is padded to two digits, so 2005 reads "05".
    return QStringLiteral("%1 %2")
        .arg(monthName(month.month))
        .arg(month.year % 100, 2, 10, QLatin1Char('0'));
}

QStringList MonthlySales::axisLabels(const QList<CalendarMonth>& shown) const {
    QStringList labels;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // The year is shown at the first label and where it changes: November to February across
        // 2005 and 2006 gives "Nov 05", "Dec", "Jan 06", "Feb". Within one year, label leaves it
        // out.
        const bool yearBegins = i == 0 || shown[i].year != shown[i - 1].year;
        labels << (yearBegins ? label(shown[i]) : monthName(shown[i].month));
    }
    return labels;
}

Money MonthlySales::highest() const {
    // Starts at zero, so the result is zero when every month is below it.
    Money highest;
    for (const MonthSales& each : months_) {
        highest = std::max(highest, each.total);
    }
    return highest;
}

namespace {
// What the `returns` taken strictly between `start` and `end` paid back, off the month each
// was taken in.
void takeBackReturns(MonthlySales& sales, const QList<ReturnPtr>& returns, LocalMicros start,
                     LocalMicros end) {
    for (const ReturnPtr& refund : returns) {
        const std::optional<LocalMicros> at = parseLocalDateTimeText(refund->datetime);
        if (at && *at > start && *at < end) {
            sales.takeBack(CalendarMonth::of(*localDateOfText(refund->datetime)), refund->total);
        }
    }
}
}  // namespace

MonthlySales monthlySales(const QList<OrderPtr>& orders, LocalMicros start, LocalMicros end,
                          const QList<ReturnPtr>& returns) {
    using std::chrono::microseconds;
    const CalendarMonth first = CalendarMonth::of(toDateTime(start).date());
    // The window's end is not part of it. Without the microsecond off, an end at midnight on the
    // first would add an empty month.
    const CalendarMonth last = CalendarMonth::of(toDateTime(end - microseconds(1)).date());
    MonthlySales sales(first, last);
    for (const OrderPtr& order : orders) {
        const std::optional<LocalMicros> at = parseLocalDateTimeText(order->datetime);
        if (!at) {
            qCWarning(lcCharts).noquote() << "Leaving out order" << order->orderNo
                                          << "with unreadable date-time" << order->datetime;
            continue;
        }
        if (*at > start && *at < end) {
            // The month the order's text names: no time-zone lookup per order.
            sales.add(CalendarMonth::of(*localDateOfText(order->datetime)), order->total);
        }
    }
    takeBackReturns(sales, returns, start, end);
    return sales;
}

namespace {
// The orders of `selection` into the months their texts name.
void addEach(MonthlySales& sales, const OrderSelection& selection) {
    // Orders that cannot be unpacked or whose date does not read are passed over silently.
    for (qsizetype i = 0; i < selection.size(); ++i) {
        if (const OrderPtr order = selection.at(i)) {
            if (const std::optional<QDate> day = localDateOfText(order->datetime)) {
                sales.add(CalendarMonth::of(*day), order->total);
            }
        }
    }
}

LocalMicros startOfDay(QDate day) {
    return toMicros(day.startOfDay());
}

// The months of the packed orders alone.
MonthlySales ordersByMonth(const PackedOrders& orders, LocalMicros start, LocalMicros end) {
    using std::chrono::microseconds;
    const QDate firstDay = toDateTime(start).date();
    const QDate lastDay = toDateTime(end - microseconds(1)).date();
    MonthlySales sales(CalendarMonth::of(firstDay), CalendarMonth::of(lastDay));
    // An empty or reversed window holds no orders, so nothing is read.
    if (!(start < end)) {
        return sales;
    }
    // A window within one day may cover just part of it, so the day's ready figures cannot be
    // used.
    if (firstDay >= lastDay) {
        addEach(sales, orders.between(start, end));
        return sales;
    }
    // The first and the last day may be cut by the window: their orders are read. The days
    // between lie whole inside it.
    addEach(sales, orders.between(start, std::min(end, startOfDay(firstDay.addDays(1)))));
    // The map is keyed by Julian day: upper_bound skips the first day and the loop stops before
    // the last. For a window from noon on day 10 to noon on day 13, days 11 and 12 come from the
    // figures, while 10 and 13 are read order by order.
    const std::map<qint64, DayFigures>& days = orders.figures().days;
    for (auto day = days.upper_bound(firstDay.toJulianDay());
         day != days.end() && day->first < lastDay.toJulianDay(); ++day) {
        sales.add(CalendarMonth::of(QDate::fromJulianDay(day->first)), day->second.total,
                  day->second.orders);
    }
    // Both bounds are excluded, so starting a microsecond before midnight keeps an order made at
    // midnight itself.
    addEach(sales, orders.between(startOfDay(lastDay) - microseconds(1), end));
    return sales;
}
}  // namespace

MonthlySales monthlySales(const PackedOrders& orders, LocalMicros start, LocalMicros end,
                          const QList<ReturnPtr>& returns) {
    // The day figures come from orders alone, so returns are subtracted separately, as for a plain
    // list.
    MonthlySales sales = ordersByMonth(orders, start, end);
    takeBackReturns(sales, returns, start, end);
    return sales;
}

QString barTooltipText(const QString& monthLabel, const Money& total) {
    return QStringLiteral("Month: %1\nTotal: %2").arg(monthLabel, money_format::display(total));
}

QString lineTooltipText(const QString& monthLabel, const Money& total) {
    return QStringLiteral("%1: %2").arg(monthLabel, money_format::display(total));
}

QList<Money> moneyAxisTicks(const Money& maxAmount) {
    // The logarithm below needs an amount above zero; otherwise a plain axis from 0 to 1 is given.
    if (!(maxAmount > Money())) {
        return {Money(), Money::whole(1)};
    }
    // About four intervals of 1, 2 or 5 times a power of ten, each tick exact.
    const double rough = maxAmount.toDouble() / 4;
    // For 100, rough is 25, the exponent 1 and the magnitude 10. Of 10, 20 and 50, the first to
    // reach 25 is 50, so the ticks are 0, 50 and 100.
    const int exponent = static_cast<int>(std::floor(std::log10(rough)));
    const double magnitude = std::pow(10.0, exponent);
    // Stays 10 when even 5 is too small: for 30, rough is 7.5 and the step becomes 10.
    int mantissa = 10;
    for (int candidate : {1, 2, 5}) {
        if (candidate * magnitude >= rough) {
            mantissa = candidate;
            break;
        }
    }
    // The step is built from whole units, not the double, to stay exact. For 1, the exponent is −1
    // and the mantissa 5, giving 5 at scale 1, or 0.5. The clamp keeps the scale within what Money
    // holds.
    const int scale = std::clamp(-exponent, 0, Money::kMaxScale);
    Money step = Money::fromUnits(mantissa, scale);
    for (int power = 0; power < exponent; ++power) {
        step = step * 10;
    }
    QList<Money> ticks{Money()};
    // Ends with the first tick at or above the highest amount, so the tallest bar fits.
    while (ticks.constLast() < maxAmount) {
        ticks.append(ticks.constLast() + step);
    }
    return ticks;
}

QString moneyAxisLabel(const Money& value) {
    // Decimals appear only on ticks that need them, such as 0.5.
    return value == value.rounded(0) ? money_format::displayWhole(value)
                                     : money_format::display(value);
}
