/*
 * Passes each chart request on to an implementation loaded from a module by name, and puts a grey
 * line of text in the chart's place when there is none. Both chart methods go through module(), so
 * whichever is called first triggers the load.
 */
#include "helpers/module_sales_charts.h"

#include <QLabel>

#include "platform/modules.h"
#include "ui_logging.h"

namespace {
QWidget* unavailable(QWidget* parent) {
    auto* text = new QLabel(QString::fromLatin1(ModuleSalesCharts::kUnavailableText), parent);
    text->setAlignment(Qt::AlignCenter);
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Qt::gray);
    text->setPalette(palette);
    return text;
}
}  // namespace

ModuleSalesCharts::ModuleSalesCharts(QString moduleName) : moduleName_(std::move(moduleName)) {}

QWidget* ModuleSalesCharts::barChart(const MonthlySales& sales, QWidget* parent) {
    SalesCharts* charts = module();
    return charts ? charts->barChart(sales, parent) : unavailable(parent);
}

QWidget* ModuleSalesCharts::lineChart(const MonthlySales& sales, QWidget* parent) {
    SalesCharts* charts = module();
    return charts ? charts->lineChart(sales, parent) : unavailable(parent);
}

SalesCharts* ModuleSalesCharts::module() {
    if (!tried_) {
        // Set before the load so that a failure is remembered too: later calls return null at
        // once, with no second attempt or warning.
        tried_ = true;
        QString error;
        module_ = loadModule<SalesCharts>(moduleName_, error);
        if (!module_) {
            qCWarning(lcUi).noquote()
                << QStringLiteral("No charts: the charts module could not be loaded (%1)")
                       .arg(error);
        }
    }
    return module_;
}
