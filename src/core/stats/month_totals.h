#pragma once

#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>
#include <compare>

#include "models/order_model.h"
#include "money/money.h"
#include "returns/return_record.h"
#include "storage/packed_orders.h"
#include "text/date_time_text.h"

// "Jan" for 1 up to "Dec" for 12.
QString monthName(int month);

// A calendar month of a given year.
struct CalendarMonth {
    int year = 0;
    int month = 1;

    static CalendarMonth of(QDate day) { return {day.year(), day.month()}; }
    CalendarMonth next() const;
    auto operator<=>(const CalendarMonth&) const = default;
};

// The sales of one calendar month: the exact sum of its orders' totals.
struct MonthSales {
    CalendarMonth month;
    Money total;
    qsizetype orders = 0;
};

// The sales of every calendar month from a first to a last one, in time order, months
// without orders included at zero.
class MonthlySales {
  public:
    MonthlySales() = default;
    MonthlySales(CalendarMonth first, CalendarMonth last);

    const QList<MonthSales>& months() const { return months_; }
    // Adds the order to its month; an order outside the months is ignored.
    void add(CalendarMonth month, const Money& total);
    // Takes what a return paid back off its month (its orders stay counted).
    void takeBack(CalendarMonth month, const Money& paidBack);
    // Adds `orders` orders of that sum to the month (a day's figures).
    void add(CalendarMonth month, const Money& total, qsizetype orders);
    // Whether the months reach into a second year, so that labels carry the year.
    bool spansYears() const;
    // "Mar", or "Mar 24" when the months reach into a second year: the tooltip's name.
    QString label(const CalendarMonth& month) const;
    // The names under an axis of `shown` months (all or some of these, in time order): the
    // year only where a year begins, on the first and on each first month of a later year,
    // and only when the months reach into a second year ("Dec 25", "Jan 26", "Feb", ...).
    QStringList axisLabels(const QList<CalendarMonth>& shown) const;
    Money highest() const;

  private:
    QList<MonthSales> months_;
};

// The months from the one holding `start` to the one holding the last moment before `end`,
// each with the sum of the totals of its orders that lie strictly between the two. Orders
// whose date-time text does not read are left out with a console warning. What `returns`
// taken in the window paid back comes off the month each was taken in, so the totals are net.
MonthlySales monthlySales(const QList<OrderPtr>& orders, LocalMicros start, LocalMicros end,
                          const QList<ReturnPtr>& returns = {});
// The same over packed orders: the whole days inside the two from the day figures they keep,
// only the orders of the first and last day unpacked.
MonthlySales monthlySales(const PackedOrders& orders, LocalMicros start, LocalMicros end,
                          const QList<ReturnPtr>& returns = {});

// The tooltip of a month's bar: "Month: Mar\nTotal: K1,250.00".
QString barTooltipText(const QString& monthLabel, const Money& total);
// The tooltip at a point of the line chart: "Nov: K57.0".
QString lineTooltipText(const QString& monthLabel, const Money& total);

// The labelled values of the bar chart's money axis: 0 and round steps up to the first step
// at or above `maxAmount`, e.g. 0, 500, 1000, 1500 for 1250.
QList<Money> moneyAxisTicks(const Money& maxAmount);
// "K3,000,000": a whole axis value in the display format without decimals.
QString moneyAxisLabel(const Money& value);
