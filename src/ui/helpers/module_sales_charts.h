#pragma once

#include <QString>

#include "helpers/sales_charts.h"

// The sales charts from the charts module, loaded when the first chart is asked for. Without
// the module each chart is a line of text saying so, and the log says why (once).
class ModuleSalesCharts final : public SalesCharts {
  public:
    explicit ModuleSalesCharts(QString moduleName = QStringLiteral("tallimo_charts"));

    QWidget* barChart(const MonthlySales& sales, QWidget* parent) override;
    QWidget* lineChart(const MonthlySales& sales, QWidget* parent) override;

    static constexpr const char* kUnavailableText = "The charts could not be loaded";

  private:
    SalesCharts* module();

    QString moduleName_;
    SalesCharts* module_ = nullptr;
    bool tried_ = false;
};
