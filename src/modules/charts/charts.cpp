/*
 * Draws monthly sales as two chart widgets. Each constructor fills Qt Charts series and axes from
 * the sales, hands the chart to the view, and then adds its own bars or dots and month names to
 * the chart's scene. The series turn values into pixels, and a placing method asks them again
 * whenever the plot area changes, so the added items follow a resize. The lists in each widget
 * share one index per month, which touch callbacks pass to showTooltipFor(), or -1 on leaving.
 */
#include "charts.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCursor>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainterPath>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <memory>

#include "bar_tooltip_item.h"
#include "chart_items.h"
#include "styles/colors.h"

namespace {
const QColor kRed = QColor::fromRgb(0xF4, 0x43, 0x36);
const QColor kRedAccent = QColor::fromRgb(0xFF, 0x52, 0x52);
const QColor kLabelGrey = QColor(0x61, 0x61, 0x61);

QColor greyAt(qreal opacity) {
    QColor grey(Qt::gray);
    grey.setAlphaF(static_cast<float>(opacity));
    return grey;
}

QFont pointFont(int points) {
    QFont font;
    font.setPointSize(points);
    return font;
}

// The base both charts start from; the constructors override its margins, and the line chart its
// background. The chart has no owner until showChart() gives it to a view.
QChart* plainChart(qreal frameOpacity) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(8, 8, 8, 8));
    chart->setPlotAreaBackgroundVisible(true);
    chart->setPlotAreaBackgroundBrush(Qt::NoBrush);
    chart->setPlotAreaBackgroundPen(QPen(greyAt(frameOpacity), 0.5));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    return chart;
}

// A value axis whose labels read as amounts: "K3,000,000".
QCategoryAxis* moneyAxis(const Money& maxAmount) {
    const QList<Money> ticks = moneyAxisTicks(maxAmount);
    // The axis ends at its last tick rather than at maxAmount, so the top grid line carries a
    // label. The tick list must not be empty.
    const double top = ticks.constLast().toDouble();
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Category ends must rise above the start, so the start sits just below the 0 label.
    axis->setStartValue(-top * 1e-9);
    for (const Money& tick : ticks) {
        // QCategoryAxis takes a category only if its label is new and its end is above the
        // previous one, so ticks must rise and read differently.
        axis->append(moneyAxisLabel(tick), tick.toDouble());
    }
    // Leaves the slightly negative start outside the visible range.
    axis->setRange(0, top);
    axis->setLabelsFont(pointFont(10));
    axis->setGridLineVisible(true);
    axis->setGridLinePen(QPen(greyAt(0.2), 0.5));
    axis->setLineVisible(false);
    return axis;
}

// The scene owns the label; it stays at the origin until the chart's placing method moves it.
QGraphicsSimpleTextItem* axisLabel(const QString& text, int points, QGraphicsScene* scene) {
    auto* label = new QGraphicsSimpleTextItem(text);
    label->setFont(pointFont(points));
    label->setBrush(kLabelGrey);
    scene->addItem(label);
    return label;
}

// A chart view starts with a chart of its own and only lets go of it when given another one.
void showChart(QChartView* view, QChart* chart) {
    // setChart() leaves the previous chart to the caller; it is deleted on return, when the new
    // one is already in place.
    std::unique_ptr<QChart> initial(view->chart());
    view->setChart(chart);
}
}  // namespace

SalesBarChart::SalesBarChart(const MonthlySales& sales, QWidget* parent)
    : QChartView(parent), series_(new QBarSeries), tooltip_(new BarTooltipItem) {
    // The series places the bars on the axes; the visible bars, with their rounded tops and
    // their own touch areas, are drawn over its invisible ones.
    auto* set = new QBarSet(QStringLiteral("Sales"));
    set->setBrush(Qt::transparent);
    set->setPen(Qt::NoPen);
    Money highest;
    QList<CalendarMonth> shown;
    for (const MonthSales& month : sales.months()) {
        // Months without orders get no bar, so an index counts shown months, not calendar months:
        // with orders in January and March only, March is 1. names_, amounts_, bars_, labels_ and
        // the bar set all follow this count.
        if (month.orders == 0) {
            continue;
        }
        shown.append(month.month);
        names_.append(sales.label(month.month));
        amounts_.append(month.total);
        set->append(month.total.toDouble());
        highest = std::max(highest, month.total);
    }
    series_->append(set);
    const QStringList axisNames = sales.axisLabels(shown);

    QChart* chart = plainChart(0.2);
    chart->setMargins(QMargins(8, 8, 8, kLabelSpace));
    chart->addSeries(series_);
    auto* monthsAxis = new QBarCategoryAxis;
    monthsAxis->append(names_);
    // The visible names are scene items made from axisNames; names_ serves as the axis categories
    // and in the tooltips.
    monthsAxis->setLabelsVisible(false);
    monthsAxis->setGridLineVisible(false);
    monthsAxis->setLineVisible(false);
    chart->addAxis(monthsAxis, Qt::AlignBottom);
    series_->attachAxis(monthsAxis);
    QCategoryAxis* amountsAxis = moneyAxis(highest);
    chart->addAxis(amountsAxis, Qt::AlignLeft);
    series_->attachAxis(amountsAxis);
    // Must come before the items are added: the chart has no scene until a view shows it.
    showChart(this, chart);
    setRenderHint(QPainter::Antialiasing);
    chart->scene()->addItem(tooltip_);
    for (qsizetype i = 0; i < names_.size(); ++i) {
        const int index = static_cast<int>(i);
        auto* bar =
            new SalesBarItem([this, index](bool touched) { showTooltipFor(touched ? index : -1); });
        chart->scene()->addItem(bar);
        bars_.append(bar);
        labels_.append(axisLabel(axisNames[i], 10, chart->scene()));
    }
    // The items hold pixel positions, which go stale when the plot area changes; the direct call
    // below does the first placing.
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeBars(); });
    placeBars();
}

// Reads the drawn items, so it gives the axis names rather than the names_ used in tooltips.
QStringList SalesBarChart::labels() const {
    QStringList texts;
    for (const QGraphicsSimpleTextItem* label : labels_) {
        texts << label->text();
    }
    return texts;
}

void SalesBarChart::placeBars() {
    if (bars_.isEmpty()) {
        return;
    }
    // 34 px bars where the groups have room for them and a 10 px gap, narrower where not.
    const QRectF plot = chart()->plotArea();
    const qreal groupWidth = plot.width() / static_cast<qreal>(bars_.size());
    // On a 400 px plot, 5 bars have 80 px each and get the full 34; 20 bars have 20 px each and
    // get 10; 50 bars have 8 px each, where 8 - 10 is negative and the lower bound gives 1.
    const qreal width = std::clamp(groupWidth - kBarGapPx, 1.0, kBarWidthPx);
    // Qt wants the width as a share of the group, such as 10 / 20 = 0.5. The test avoids dividing
    // by zero while the plot has no width, and the cap covers groups under 1 px.
    series_->setBarWidth(groupWidth > 0 ? std::min<qreal>(1.0, width / groupWidth) : 1.0);
    for (qsizetype i = 0; i < bars_.size(); ++i) {
        const qreal at = static_cast<qreal>(i);
        // On a category axis the whole number i is the middle of group i, so the x found here is
        // the bar's centre line.
        const QPointF top = chart()->mapToPosition(QPointF(at, amounts_[i].toDouble()), series_);
        const QPointF base = chart()->mapToPosition(QPointF(at, 0), series_);
        // min and abs keep the height from going negative if an amount maps below the base.
        const QRectF box(top.x() - width / 2, std::min(top.y(), base.y()), width,
                         std::abs(base.y() - top.y()));
        // Top corners rounded by 2 px, bottom corners square.
        const qreal radius = std::min({kBarCornerRadius, box.height() / 2, box.width() / 2});
        QPainterPath path;
        path.moveTo(box.bottomLeft());
        path.lineTo(box.left(), box.top() + radius);
        path.quadTo(box.topLeft(), QPointF(box.left() + radius, box.top()));
        path.lineTo(box.right() - radius, box.top());
        path.quadTo(box.topRight(), QPointF(box.right(), box.top() + radius));
        path.lineTo(box.bottomRight());
        path.closeSubpath();
        // Spans this bar's own height, so short and tall bars both run through the full gradient.
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, kRedAccent);
        gradient.setColorAt(1, kRed);
        // The path is also the bar's touch area, and showTooltipFor() reads its bounds.
        bars_[i]->setPath(path);
        bars_[i]->setBrush(gradient);
        // The month's name centred under its bar, 4 px below the frame.
        QGraphicsSimpleTextItem* label = labels_[i];
        label->setPos(base.x() - label->boundingRect().width() / 2, plot.bottom() + 4);
    }
}

void SalesBarChart::showTooltipFor(int index) {
    if (index < 0 || index >= names_.size()) {
        tooltip_->hide();
        return;
    }
    // The text goes in first, because the tooltip's size, and so its place, depends on it.
    tooltip_->setText(barTooltipText(names_[index], amounts_[index]));
    // Bars stay at position 0,0 with scene coordinates in their paths, so the bounds need no
    // mapping.
    const QRectF bar = bars_[index]->path().boundingRect();
    tooltip_->showAbove(QPointF(bar.center().x(), bar.top()), sceneRect());
}

// Without a parent the caller owns the widget; the same holds for the line chart.
SalesBarChart* Charts::barChartSales(const MonthlySales& sales, QWidget* parent) {
    return new SalesBarChart(sales, parent);
}

SalesLineChart* Charts::lineChartSales(const MonthlySales& sales, QWidget* parent) {
    return new SalesLineChart(sales, parent);
}

SalesLineChart::SalesLineChart(const MonthlySales& sales, QWidget* parent)
    : QChartView(parent), line_(new QLineSeries) {
    QChart* chart = plainChart(0.3);
    chart->setBackgroundVisible(true);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setBackgroundRoundness(0);
    // The month names are drawn in the 30 px below the plot, with room at both ends.
    chart->setMargins(QMargins(16, 8, 16, kMonthLabelSpace));

    // x is the month's place in the period, the first month at 0.
    const qsizetype count = sales.months().size();
    // Twelve months run from 0 to 11. A single month would give a range of no width, so it gets -1
    // to 1, which puts its point in the middle.
    const qreal firstX = count > 1 ? 0 : -1;
    const qreal lastX = count > 1 ? static_cast<qreal>(count - 1) : 1;

    // The band between 1 and 100, under the line.
    auto* bandTop = new QLineSeries;
    auto* bandBottom = new QLineSeries;
    bandTop->append({QPointF(firstX, 100), QPointF(lastX, 100)});
    bandBottom->append({QPointF(firstX, 1), QPointF(lastX, 1)});
    auto* band = new QAreaSeries(bandTop, bandBottom);
    // An area series does not own its edge lines.
    bandTop->setParent(band);
    bandBottom->setParent(band);
    band->setBrush(AppPalette::background());
    band->setPen(Qt::NoPen);
    // Added before the line, so the line is drawn over the band.
    chart->addSeries(band);

    // Unlike the bar chart, months without orders keep their place, so the index is the month's
    // position in the period.
    for (qsizetype i = 0; i < count; ++i) {
        const MonthSales& month = sales.months()[i];
        line_->append(QPointF(static_cast<qreal>(i), month.total.toDouble()));
        tooltips_.append(lineTooltipText(sales.label(month.month), month.total));
    }
    line_->setPen(QPen(kRed, 2));
    chart->addSeries(line_);

    auto* monthsAxis = new QValueAxis;
    monthsAxis->setRange(firstX, lastX);
    // One tick per month puts the grid lines on the points: 12 ticks over 0 to 11 are 1 apart. A
    // value axis needs at least two.
    monthsAxis->setTickCount(static_cast<int>(std::max<qsizetype>(2, count)));
    monthsAxis->setLabelsVisible(false);
    monthsAxis->setGridLinePen(QPen(greyAt(0.3), 0.5));
    monthsAxis->setLineVisible(false);
    auto* amountsAxis = new QValueAxis;
    // The extra 10 keeps the highest point below the top edge and gives the axis a height even
    // when the highest amount is 0.
    amountsAxis->setRange(0, (sales.highest() + Money::whole(10)).toDouble());
    amountsAxis->setLabelsVisible(false);
    amountsAxis->setGridLinePen(QPen(greyAt(0.3), 0.5));
    amountsAxis->setLineVisible(false);
    chart->addAxis(monthsAxis, Qt::AlignBottom);
    chart->addAxis(amountsAxis, Qt::AlignLeft);
    // Both series use the same two axes, which puts band and line on one scale. The axes must
    // belong to the chart before a series can attach to them.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(monthsAxis);
        series->attachAxis(amountsAxis);
    }
    showChart(this, chart);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(Qt::white);

    QList<CalendarMonth> months;
    for (const MonthSales& month : sales.months()) {
        months.append(month.month);
    }
    const QStringList axisNames = sales.axisLabels(months);
    // The dots are scene items over the plot, so the frame does not cut those at its edges,
    // and they alone show the tooltip: the line between them has no figure of its own.
    for (qsizetype i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        // Leaving a dot sends -1, which hides the tooltip.
        auto* dot = new SalesPointItem(
            kRed, [this, index](bool touched) { showTooltipFor(touched ? index : -1); });
        chart->scene()->addItem(dot);
        points_.append(dot);
        monthLabels_.append(axisLabel(axisNames[i], 8, chart->scene()));
    }
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeMonthLabels(); });
    placeMonthLabels();
}

QStringList SalesLineChart::monthLabels() const {
    QStringList texts;
    for (const QGraphicsSimpleTextItem* label : monthLabels_) {
        texts << label->text();
    }
    return texts;
}

void SalesLineChart::placeMonthLabels() {
    // Each name centred under its month's point, each dot on its point.
    const QRectF plot = chart()->plotArea();
    for (qsizetype i = 0; i < monthLabels_.size(); ++i) {
        // Relies on the constructor having added one line point, one dot and one label per month,
        // in the same order.
        const QPointF point = line_->at(static_cast<int>(i));
        points_[i]->setPos(chart()->mapToPosition(point, line_));
        QGraphicsSimpleTextItem* label = monthLabels_[i];
        // Only x is used from this mapping; the height comes from the plot's lower edge.
        const QPointF at = chart()->mapToPosition(QPointF(point.x(), 0), line_);
        label->setPos(at.x() - label->boundingRect().width() / 2, plot.bottom() + 6);
    }
}

void SalesLineChart::showTooltipFor(int index) {
    if (index < 0 || index >= tooltips_.size()) {
        shownTooltip_.clear();
        QToolTip::hideText();
        return;
    }
    // QToolTip is shared by the whole application, so the text is kept here for shownTooltip() to
    // report this chart's own.
    shownTooltip_ = tooltips_[index];
    QToolTip::showText(QCursor::pos(), shownTooltip_, viewport());
}
