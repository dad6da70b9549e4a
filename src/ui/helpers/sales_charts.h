#pragma once

#include <QObject>

#include "stats/month_totals.h"

class QWidget;

// The statistics page's two monthly sales charts (Qt Charts in the client, QtSalesCharts);
// found in the registry, so a test may give the page others.
class SalesCharts {
  public:
    virtual ~SalesCharts() = default;
    // Sales per month as bars (a SalesBarChart).
    virtual QWidget* barChart(const MonthlySales& sales, QWidget* parent) = 0;
    // Sales per month as a line through one point per month (a SalesLineChart).
    virtual QWidget* lineChart(const MonthlySales& sales, QWidget* parent) = 0;
};
