#pragma once

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>

#include "models/order_model.h"

// "Jan" for 1 up to "Dec" for 12.
QString monthName(int month);

// Month number (1 to 12) to the sum of the order totals of that month. The year is ignored:
// December of two years falls into one amount. Orders whose date-time text does not read
// are left out with a console warning. Iterating the map runs in month order.
QMap<int, double> monthTotals(const QList<OrderPtr>& orders);

// The tooltip of a month's bar: "Month: Mar\nTotal: K1250.0".
QString barTooltipText(int month, double total);

// The labelled values of the bar chart's money axis: 0 and round steps up to the first step
// at or above `maxAmount`, e.g. 0, 500, 1000, 1500 for 1250.
QList<double> moneyAxisTicks(double maxAmount);
// "K500.0": the amount's real-number text after "K".
QString moneyAxisLabel(double value);

// The line chart: twelve points (month number, that month's amount or 0) and the top of its
// value axis, the highest amount plus 10.
struct LineChartData {
    QList<QPointF> points;
    double yMax = 10;
};
LineChartData lineChartData(const QList<OrderPtr>& orders);
