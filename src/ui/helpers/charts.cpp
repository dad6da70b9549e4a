/*
 * Turns a list of orders into two chart widgets. Each constructor reduces the orders to monthly
 * figures, builds series and axes, hands the chart to the view and then adds its own graphics
 * items to the scene. Those items (rounded bars, month names) do not follow the chart by
 * themselves, so they are placed through mapToPosition() and placed again whenever the plot area
 * changes. The data is read once, at construction; other orders need a new widget.
 */
#include "helpers/charts.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QCursor>
#include <QGraphicsLayout>
#include <QGraphicsPathItem>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainterPath>
#include <QToolTip>
#include <QValueAxis>
#include <cmath>

#include "helpers/bar_tooltip_item.h"
#include "helpers/double_text.h"
#include "stats/month_totals.h"
#include "styles/colors.h"

namespace {
const QColor kRed = QColor::fromRgb(0xF4, 0x43, 0x36);
const QColor kRedAccent = QColor::fromRgb(0xFF, 0x52, 0x52);

QColor greyAt(qreal opacity) {
    QColor grey(Qt::gray);
    grey.setAlphaF(opacity);
    return grey;
}

QFont pointFont(int points) {
    QFont font;
    font.setPointSize(points);
    return font;
}

QChart* plainChart(qreal frameOpacity) {
    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(8, 8, 8, 8));
    // Visible but with an empty brush, so that only the outline set by the pen is drawn.
    chart->setPlotAreaBackgroundVisible(true);
    chart->setPlotAreaBackgroundBrush(Qt::NoBrush);
    chart->setPlotAreaBackgroundPen(QPen(greyAt(frameOpacity), 0.5));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    return chart;
}

// A value axis whose labels read "K" and the value's real-number text.
QCategoryAxis* moneyAxis(double maxAmount) {
    // The list must not be empty: its last tick sets both the start value and the range.
    const QList<double> ticks = moneyAxisTicks(maxAmount);
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Category ends must rise above the start, so the start sits just below the 0 label.
    axis->setStartValue(-ticks.constLast() * 1e-9);
    // With a last tick of 500 the start is -0.0000005. With a start of 0, append() would refuse
    // the category ending at 0 and its label would be lost.
    for (double tick : ticks) {
        axis->append(moneyAxisLabel(tick), tick);
    }
    axis->setRange(0, ticks.constLast());
    axis->setLabelsFont(pointFont(10));
    axis->setGridLineVisible(true);
    axis->setGridLinePen(QPen(greyAt(0.2), 0.5));
    axis->setLineVisible(false);
    return axis;
}
}  // namespace

SalesBarChart::SalesBarChart(const QList<OrderPtr>& orders, QWidget* parent)
    : QChartView(parent), series_(new QBarSeries), tooltip_(new BarTooltipItem) {
    const QMap<int, double> totals = monthTotals(orders);
    // The series places the bars and takes the touches; the visible bars, with their rounded
    // tops, are drawn over its invisible ones.
    auto* set = new QBarSet(QStringLiteral("Sales"));
    set->setBrush(Qt::transparent);
    set->setPen(Qt::NoPen);
    QStringList names;
    double highest = 0;
    // The map runs in ascending month order and the lists grow together, so one index means the
    // same month in months_, amounts_, the bar set and, later, bars_.
    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        months_.append(it.key());
        amounts_.append(it.value());
        names.append(monthName(it.key()));
        set->append(it.value());
        highest = std::max(highest, it.value());
    }
    series_->append(set);

    QChart* chart = plainChart(0.2);
    // Overrides plainChart(): the visible bars are plain scene items, which a series animation
    // would not move along.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->addSeries(series_);
    auto* monthsAxis = new QBarCategoryAxis;
    monthsAxis->append(names);
    monthsAxis->setLabelsFont(pointFont(10));
    monthsAxis->setGridLineVisible(false);
    monthsAxis->setLineVisible(false);
    chart->addAxis(monthsAxis, Qt::AlignBottom);
    series_->attachAxis(monthsAxis);
    QCategoryAxis* amountsAxis = moneyAxis(highest);
    chart->addAxis(amountsAxis, Qt::AlignLeft);
    series_->attachAxis(amountsAxis);
    // A new chart has no scene until the view takes it, so this comes before the addItem() calls.
    // The scene then owns the tooltip and the bars.
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    chart->scene()->addItem(tooltip_);
    for (qsizetype i = 0; i < months_.size(); ++i) {
        auto* bar = new QGraphicsPathItem;
        bar->setPen(Qt::NoPen);
        // Above the series, yet deaf to clicks and hovering, so that the invisible bars underneath
        // still report them.
        bar->setZValue(10);
        bar->setAcceptedMouseButtons(Qt::NoButton);
        bar->setAcceptHoverEvents(false);
        chart->scene()->addItem(bar);
        bars_.append(bar);
    }

    connect(series_, &QBarSeries::hovered, this,
            [this](bool entered, int index, QBarSet*) { showTooltipFor(entered ? index : -1); });
    connect(series_, &QBarSeries::pressed, this,
            [this](int index, QBarSet*) { showTooltipFor(index); });
    connect(chart, &QChart::plotAreaChanged, this, [this] { fitBarWidth(); });
    fitBarWidth();
}

void SalesBarChart::placeBars() {
    for (qsizetype i = 0; i < bars_.size(); ++i) {
        // On a category axis x is the position in the list, not the month number: with sales in
        // March and May only, May's bar stands at x = 1.
        const QPointF top =
            chart()->mapToPosition(QPointF(static_cast<qreal>(i), amounts_[i]), series_);
        const QPointF base = chart()->mapToPosition(QPointF(static_cast<qreal>(i), 0), series_);
        const QRectF box(top.x() - kBarWidthPx / 2, std::min(top.y(), base.y()), kBarWidthPx,
                         std::abs(base.y() - top.y()));
        // Top corners rounded by 2 px, bottom corners square.
        const qreal radius = std::min<qreal>(kBarCornerRadius, box.height() / 2);
        // The radius is capped at half the height, so a bar 3 px high gets corners of 1.5 px and
        // the curves stay inside the box.
        QPainterPath path;
        path.moveTo(box.bottomLeft());
        path.lineTo(box.left(), box.top() + radius);
        path.quadTo(box.topLeft(), QPointF(box.left() + radius, box.top()));
        path.lineTo(box.right() - radius, box.top());
        path.quadTo(box.topRight(), QPointF(box.right(), box.top() + radius));
        path.lineTo(box.bottomRight());
        path.closeSubpath();
        QLinearGradient gradient(box.topLeft(), box.bottomLeft());
        gradient.setColorAt(0, kRedAccent);
        gradient.setColorAt(1, kRed);
        bars_[i]->setPath(path);
        bars_[i]->setBrush(gradient);
    }
}

void SalesBarChart::showTooltipFor(int index) {
    // Any index out of range hides the tooltip, not only -1, so the signal handlers can pass
    // theirs on unchecked.
    if (index < 0 || index >= months_.size()) {
        tooltip_->hide();
        return;
    }
    tooltip_->setText(barTooltipText(months_[index], amounts_[index]));
    tooltip_->showAbove(chart()->mapToPosition(QPointF(index, amounts_[index]), series_),
                        sceneRect());
}

void SalesBarChart::fitBarWidth() {
    // The series sizes bars as a share of a group's width; keep them 34 px wide.
    if (months_.isEmpty()) {
        return;
    }
    // The early return keeps this from dividing by zero. A plot 680 px wide with 4 months gives
    // groups of 170 px and a share of 34 / 170 = 0.2; groups of 30 px would give more than 1, so
    // the share stops there.
    const qreal groupWidth = chart()->plotArea().width() / months_.size();
    if (groupWidth > 0) {
        series_->setBarWidth(std::min<qreal>(1.0, kBarWidthPx / groupWidth));
    }
    placeBars();
}

SalesBarChart* Charts::barChartSales(const QList<OrderPtr>& orders, QWidget* parent) {
    return new SalesBarChart(orders, parent);
}

SalesLineChart* Charts::lineChartSales(const QList<OrderPtr>& orders, QWidget* parent) {
    return new SalesLineChart(orders, parent);
}

SalesLineChart::SalesLineChart(const QList<OrderPtr>& orders, QWidget* parent)
    : QChartView(parent), line_(new QLineSeries) {
    const LineChartData data = lineChartData(orders);
    QChart* chart = plainChart(0.3);
    chart->setBackgroundVisible(true);
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundPen(Qt::NoPen);
    chart->setBackgroundRoundness(0);
    // The month names are drawn in the 30 px below the plot, with room at both ends.
    chart->setMargins(QMargins(16, 8, 16, kMonthLabelSpace));

    // The band between 1 and 100, under the line.
    auto* bandTop = new QLineSeries;
    auto* bandBottom = new QLineSeries;
    bandTop->append({QPointF(1, 100), QPointF(12, 100)});
    bandBottom->append({QPointF(1, 1), QPointF(12, 1)});
    auto* band = new QAreaSeries(bandTop, bandBottom);
    band->setBrush(AppPalette::background());
    band->setPen(Qt::NoPen);
    // Series are drawn in the order they are added, so the band goes in before the line. If the
    // value axis ends below 100, the plot area clips it.
    chart->addSeries(band);

    line_->append(data.points);
    line_->setPen(QPen(kRed, 2));
    line_->setPointsVisible(true);
    chart->addSeries(line_);

    auto* monthsAxis = new QValueAxis;
    monthsAxis->setRange(1, 12);
    // Twelve ticks over a span of 11 put a grid line on each whole month number.
    monthsAxis->setTickCount(12);
    monthsAxis->setLabelsVisible(false);
    monthsAxis->setGridLinePen(QPen(greyAt(0.3), 0.5));
    monthsAxis->setLineVisible(false);
    auto* amountsAxis = new QValueAxis;
    amountsAxis->setRange(0, data.yMax);
    amountsAxis->setLabelsVisible(false);
    amountsAxis->setGridLinePen(QPen(greyAt(0.3), 0.5));
    amountsAxis->setLineVisible(false);
    // attachAxis() needs the series and the axis to belong to the chart already, hence series
    // first, then axes, then the loop. Sharing both axes keeps band and line on one scale.
    chart->addAxis(monthsAxis, Qt::AlignBottom);
    chart->addAxis(amountsAxis, Qt::AlignLeft);
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(monthsAxis);
        series->attachAxis(amountsAxis);
    }
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setBackgroundBrush(Qt::white);

    // The axis labels are off, so the names are scene items of their own, added once setChart()
    // has provided the scene.
    for (int month = 1; month <= 12; ++month) {
        auto* label = new QGraphicsSimpleTextItem(monthName(month));
        label->setFont(pointFont(8));
        label->setBrush(QColor(0x61, 0x61, 0x61));
        chart->scene()->addItem(label);
        monthLabels_.append(label);
    }
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeMonthLabels(); });
    placeMonthLabels();

    connect(line_, &QLineSeries::hovered, this, [](const QPointF& point, bool entered) {
        if (!entered) {
            QToolTip::hideText();
            return;
        }
        // The line also reports hovering between two months: x = 3.4 reads as March, x = 3.5 as
        // April. The amount shown is the y at that spot.
        const int month = static_cast<int>(std::lround(point.x()));
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1: K%2").arg(
                                               monthName(month), shortestDoubleText(point.y())));
    });
}

QStringList SalesLineChart::monthLabels() const {
    QStringList texts;
    for (const QGraphicsSimpleTextItem* label : monthLabels_) {
        texts << label->text();
    }
    return texts;
}

void SalesLineChart::placeMonthLabels() {
    // Each name centred under its month's point (x is the month number).
    const QRectF plot = chart()->plotArea();
    for (qsizetype i = 0; i < monthLabels_.size(); ++i) {
        QGraphicsSimpleTextItem* label = monthLabels_[i];
        // Index 0 is January at x = 1, hence i + 1. Only the mapped x is used; the height comes
        // from the plot's bottom edge.
        const QPointF at = chart()->mapToPosition(QPointF(static_cast<qreal>(i + 1), 0), line_);
        const QRectF size = label->boundingRect();
        label->setPos(at.x() - size.width() / 2, plot.bottom() + 6);
    }
}
