#pragma once

#include <QList>
#include <QWidget>

#include "models/order_model.h"
#include "stats/month_totals.h"

class CategoryListItem;
class Clock;
class DetailsChartCard;
class QHBoxLayout;
class QVBoxLayout;
class SalesCharts;
class StatisticsWindow;

// The statistics page: total sales and customers, a reporting period and the monthly sales
// charts of that period. Redraws when the orders holder announces an update or a period is
// chosen.
class Stats : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kColumnMinWidth = 340;

    // The window's dates follow `clock`; the charts are drawn by `charts`.
    Stats(const Clock& clock, SalesCharts& charts, QWidget* parent = nullptr);
    ~Stats() override;

    StatisticsWindow& window() const { return *window_; }
    // The orders inside the window and their month sums, as last drawn.
    QList<OrderPtr> chartOrders() const { return chartOrders_.unpacked(); }
    const MonthlySales& monthlySales() const { return sales_; }
    QList<DetailsChartCard*> cards() const { return cards_; }
    QList<CategoryListItem*> chips() const { return chips_; }
    // The monthly charts as last drawn (SalesBarChart, SalesLineChart, from SalesCharts).
    QWidget* barChart() const { return barChart_; }
    QWidget* lineChart() const { return lineChart_; }

  private:
    QWidget* buildAiTile();
    // The cards count all orders: they change with the orders, not with the period.
    void redrawCards();
    void redraw();

    SalesCharts& charts_;
    StatisticsWindow* window_;
    OrderSelection chartOrders_;
    MonthlySales sales_;
    QHBoxLayout* cardsRow_ = nullptr;
    QHBoxLayout* chipsRow_ = nullptr;
    QVBoxLayout* lineChartSlot_ = nullptr;
    QVBoxLayout* barChartSlot_ = nullptr;
    QList<DetailsChartCard*> cards_;
    QList<CategoryListItem*> chips_;
    QWidget* barChart_ = nullptr;
    QWidget* lineChart_ = nullptr;
};
