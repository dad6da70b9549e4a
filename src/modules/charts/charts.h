#pragma once

#include <QChartView>
#include <QList>

#include "helpers/sales_charts.h"
#include "stats/month_totals.h"

class BarTooltipItem;
class QBarSeries;
class QGraphicsSimpleTextItem;
class QLineSeries;
class SalesBarItem;
class SalesPointItem;

// Sales per month as bars: one red bar for each month with sales, in time order, with a
// tooltip naming the month and its total. Bars are 34 px wide where the chart has room and
// narrower where it has not, always 10 px apart; each answers touches on its drawn shape.
class SalesBarChart : public QChartView {
    Q_OBJECT
  public:
    static constexpr qreal kBarWidthPx = 34;
    static constexpr qreal kBarGapPx = 10;
    static constexpr qreal kBarCornerRadius = 2;
    static constexpr int kLabelSpace = 40;

    explicit SalesBarChart(const MonthlySales& sales, QWidget* parent = nullptr);

    // The names under the bars, left to right.
    QStringList labels() const;
    QList<QGraphicsSimpleTextItem*> labelItems() const { return labels_; }
    QBarSeries* series() const { return series_; }
    BarTooltipItem* tooltip() const { return tooltip_; }
    // The drawn bars, one per month with sales, left to right.
    QList<SalesBarItem*> bars() const { return bars_; }
    // What a touch on the bar at `index` shows; hides the tooltip for -1.
    void showTooltipFor(int index);

  private:
    void placeBars();

    QStringList names_;
    QList<Money> amounts_;
    QBarSeries* series_;
    BarTooltipItem* tooltip_;
    QList<SalesBarItem*> bars_;
    QList<QGraphicsSimpleTextItem*> labels_;
};

// Sales per month as a line through one point per month of the period, over a band between
// 1 and 100; the value axis runs from 0 to the highest month plus 10. Pointing at a month's
// point shows that month's amount; between points nothing shows.
class SalesLineChart : public QChartView {
    Q_OBJECT
  public:
    static constexpr int kMonthLabelSpace = 30;

    explicit SalesLineChart(const MonthlySales& sales, QWidget* parent = nullptr);

    QLineSeries* line() const { return line_; }
    // The names under the month axis, first month first.
    QStringList monthLabels() const;
    // The dots on the points, one per month, in order.
    QList<SalesPointItem*> points() const { return points_; }
    // The tooltip text shown now; empty when none shows.
    QString shownTooltip() const { return shownTooltip_; }

  private:
    void placeMonthLabels();
    void showTooltipFor(int index);

    QLineSeries* line_;
    QList<QGraphicsSimpleTextItem*> monthLabels_;
    QList<SalesPointItem*> points_;
    QStringList tooltips_;
    QString shownTooltip_;
};

// The two monthly sales charts of the statistics page, built from the sales of each month
// of the chosen period.
class Charts {
  public:
    static SalesBarChart* barChartSales(const MonthlySales& sales, QWidget* parent = nullptr);
    static SalesLineChart* lineChartSales(const MonthlySales& sales, QWidget* parent = nullptr);
};

// The charts made here, as the statistics page asks for them.
class QtSalesCharts final : public SalesCharts {
  public:
    QWidget* barChart(const MonthlySales& sales, QWidget* parent) override {
        return Charts::barChartSales(sales, parent);
    }
    QWidget* lineChart(const MonthlySales& sales, QWidget* parent) override {
        return Charts::lineChartSales(sales, parent);
    }
};
