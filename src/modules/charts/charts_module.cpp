// The charts module: the statistics page's sales charts as a Qt plugin, loaded by the client
// when the page first draws them so that Qt Charts (and the OpenGL libraries it needs) load
// only then.

#include <QObject>
#include <QtPlugin>

#include "charts.h"

class QtChartsModule final : public QObject, public SalesCharts {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TALLIMO_SALES_CHARTS_IID)
    Q_INTERFACES(SalesCharts)
  public:
    QWidget* barChart(const MonthlySales& sales, QWidget* parent) override {
        return Charts::barChartSales(sales, parent);
    }
    QWidget* lineChart(const MonthlySales& sales, QWidget* parent) override {
        return Charts::lineChartSales(sales, parent);
    }
};

#include "charts_module.moc"
