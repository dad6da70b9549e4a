#pragma once

#include <QObject>

#include "stats/month_totals.h"

class QWidget;

// The statistics page's two monthly sales charts (Qt Charts). The client makes them through
// the charts module, loaded when the page first draws them, so that start-up does not load
// Qt Charts; tests make them directly.
class SalesCharts {
  public:
    virtual ~SalesCharts() = default;
    // Sales per month as bars (a SalesBarChart).
    virtual QWidget* barChart(const MonthlySales& sales, QWidget* parent) = 0;
    // Sales per month as a line through one point per month (a SalesLineChart).
    virtual QWidget* lineChart(const MonthlySales& sales, QWidget* parent) = 0;
};

#define TALLIMO_SALES_CHARTS_IID "org.tallimo.pos.SalesCharts/1"
Q_DECLARE_INTERFACE(SalesCharts, TALLIMO_SALES_CHARTS_IID)
