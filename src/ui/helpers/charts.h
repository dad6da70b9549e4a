#pragma once

#include <QChartView>
#include <QList>

#include "models/order_model.h"

class BarTooltipItem;
class QBarSeries;
class QGraphicsPathItem;
class QGraphicsSimpleTextItem;
class QLineSeries;

// Sales per month as bars: one red bar for each month with sales, in month order, with a
// tooltip naming the month and its total.
class SalesBarChart : public QChartView {
    Q_OBJECT
  public:
    static constexpr qreal kBarWidthPx = 34;
    static constexpr qreal kBarCornerRadius = 2;

    explicit SalesBarChart(const QList<OrderPtr>& orders, QWidget* parent = nullptr);

    // Month numbers of the bar groups, left to right.
    QList<int> months() const { return months_; }
    QBarSeries* series() const { return series_; }
    BarTooltipItem* tooltip() const { return tooltip_; }
    // The drawn bars, one per month, left to right.
    QList<QGraphicsPathItem*> bars() const { return bars_; }
    // What a touch on the bar at `index` shows; hides the tooltip for -1.
    void showTooltipFor(int index);

  private:
    void fitBarWidth();
    void placeBars();

    QList<int> months_;
    QList<double> amounts_;
    QBarSeries* series_;
    BarTooltipItem* tooltip_;
    QList<QGraphicsPathItem*> bars_;
};

// Sales per month as a line through twelve points, January to December, over a band
// between 1 and 100; the value axis runs from 0 to the highest month plus 10.
class SalesLineChart : public QChartView {
    Q_OBJECT
  public:
    static constexpr int kMonthLabelSpace = 30;

    explicit SalesLineChart(const QList<OrderPtr>& orders, QWidget* parent = nullptr);

    QLineSeries* line() const { return line_; }
    // The names under the month axis, January first.
    QStringList monthLabels() const;

  private:
    void placeMonthLabels();

    QLineSeries* line_;
    QList<QGraphicsSimpleTextItem*> monthLabels_;
};

// The two monthly sales charts of the statistics page, built from one order per day with
// sales.
class Charts {
  public:
    static SalesBarChart* barChartSales(const QList<OrderPtr>& orders, QWidget* parent = nullptr);
    static SalesLineChart* lineChartSales(const QList<OrderPtr>& orders, QWidget* parent = nullptr);
};
