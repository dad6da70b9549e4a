/*
 * Drives the statistics page and its two sales charts with fixed orders and a fixed clock, then
 * compares figures, labels, drawn shapes and tooltips. Page tests pass orders through the fixture,
 * choose a period by clicking a chip and read the cards, window and charts back. Chart tests build
 * one chart straight from a monthly summary. Tests that measure drawn shapes or move the mouse
 * over a chart first show the widget and wait until it is exposed, because those positions depend
 * on the finished layout.
 */
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsPathItem>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>
#include <QVariantAnimation>

#include "bar_tooltip_item.h"
#include "chart_items.h"
#include "charts.h"
#include "components/category_list_item.h"
#include "components/count_up_label.h"
#include "components/details_chart_card.h"
#include "overview_fixtures.h"
#include "page_fixture.h"
#include "stats/statistics_window.h"
#include "test_environment.h"
#include "views/stats/stats.h"

using fixtures::numbers;
using fixtures::order;

namespace {
QDateTime march31() {
    return QDateTime(QDate(2024, 3, 31), QTime(15, 20));
}

// Gives the figure a card is counting up to: the end value of its animation, or the plain text
// when the label has no animation. A comparison therefore doesn't depend on how far the count has
// run.
QString cardFigure(DetailsChartCard* card) {
    QVariantAnimation* count = card->valueLabel()->animation();
    return count ? QString::number(count->endValue().toLongLong()) : card->valueLabel()->text();
}

// The label must match the chip's text exactly. Without a match the result is null, which the
// tests use unchecked, so a renamed chip has to be renamed here too.
CategoryListItem* chip(const Stats& stats, const QString& label) {
    for (CategoryListItem* each : stats.chips()) {
        if (each->text() == label) {
            return each;
        }
    }
    return nullptr;
}

QLineSeries* redLine(QChartView* view) {
    // The band is drawn first; the sales line is the last series.
    return qobject_cast<QLineSeries*>(view->chart()->series().constLast());
}

// Both bounds must be valid date-time texts, as the parsed results are dereferenced unchecked. The
// end is the midnight after the last month wanted: 1 October to 1 January gives October, November
// and December.
MonthlySales sales(const QList<OrderPtr>& orders, const QString& start, const QString& end) {
    return monthlySales(orders, *parseLocalDateTimeText(start), *parseLocalDateTimeText(end));
}

// A page's fixture whose statistics page draws its charts with the charts made here.
struct StatsFixture : PageFixture {
    explicit StatsFixture(const QDateTime& now) : PageFixture(now) {}
};

// The cast gives null if the page holds another kind of chart, and the callers don't test for
// that.
SalesBarChart* barChartOf(const Stats& stats) {
    return qobject_cast<SalesBarChart*>(stats.barChart());
}

SalesLineChart* lineChartOf(const Stats& stats) {
    return qobject_cast<SalesLineChart*>(stats.lineChart());
}

// Takes the first vertical axis, so the chart must already have one: constFirst needs a list that
// isn't empty.
QValueAxis* valueAxis(QChartView* view) {
    return qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).constFirst());
}
}  // namespace

class TestStatsPage : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Order times and the fixed clock are local times, so the zone is set before the first test
    // makes any. Lusaka has no summer time, which keeps the offset the same across the months
    // tested.
    void initTestCase() { useLocalTimeZone("Africa/Lusaka"); }

    void noOrdersShowsZerosAndEmptyCharts() {
        StatsFixture fixture(march31());
        Stats stats(*fixture.clock, fixture.charts);
        QCOMPARE(stats.cards().size(), 2);
        QCOMPARE(stats.cards()[0]->title(), QStringLiteral("Total sales"));
        QCOMPARE(stats.cards()[1]->title(), QStringLiteral("Total customers"));
        for (DetailsChartCard* card : stats.cards()) {
            QCOMPARE(card->valueLabel()->text(), QStringLiteral("0"));
        }
        QVERIFY(barChartOf(stats)->labels().isEmpty());
        // The window runs from 2 March to the end of today, 31 March: one point, at zero.
        QLineSeries* line = redLine(lineChartOf(stats));
        QCOMPARE(line->count(), 1);
        QCOMPARE(line->at(0).y(), 0.0);
        QCOMPARE(valueAxis(lineChartOf(stats))->min(), 0.0);
        // Even with nothing sold the axis spans 0 to 10, so the point at zero has a scale to stand
        // on.
        QCOMPARE(valueAxis(lineChartOf(stats))->max(), 10.0);
        QCOMPARE(lineChartOf(stats)->monthLabels(), QStringList{"Mar"});
    }

    void chipsSelectTheirPeriodAndCardsCountAllOrders() {
        StatsFixture fixture(march31());
        fixture.setOrders({
            order("beyond 12 months", "2023-03-01 10:00:00.000", 5, "Ann"),
            order("first of 5 March", "2024-03-05 12:00:00.000", 10),
            order("second of 5 March", "2024-03-05 08:00:00.000", 20),
            order("in February", "2024-02-20 09:00:00.000", 7),
        });
        Stats stats(*fixture.clock, fixture.charts);
        QCOMPARE(stats.chips().size(), 3);
        QVERIFY(chip(stats, "1 Month")->isSelected());
        QVERIFY(!chip(stats, "12 Months")->isSelected());
        // The window opens on 2 March (a leap year): both orders of 5 March.
        QCOMPARE(numbers(stats.chartOrders()),
                 (QStringList{"first of 5 March", "second of 5 March"}));
        QCOMPARE(barChartOf(stats)->labels(), QStringList{"Mar"});
        // The two orders of 5 March, 10 and 20, add up in one monthly bar.
        QCOMPARE(barChartOf(stats)->series()->barSets().constFirst()->at(0), 30.0);

        QTest::mouseClick(chip(stats, "12 Months"), Qt::LeftButton);
        // The effect of the click is polled for, so it may arrive through the event loop a little
        // later than the click itself.
        QTRY_COMPARE(stats.window().periodKey.value(), period_keys::kTwelveMonths);
        QTRY_VERIFY(chip(stats, "12 Months")->isSelected());
        QCOMPARE(numbers(stats.chartOrders()),
                 (QStringList{"first of 5 March", "second of 5 March", "in February"}));
        // Twelve months back reach into 2023: the labels carry the year.
        QCOMPARE(barChartOf(stats)->labels(), (QStringList{"Feb 24", "Mar"}));
        // The line keeps months without sales, so it has twelve labels from April 2023 to March
        // 2024, where the bar chart shows just the two months that sold something.
        QCOMPARE(lineChartOf(stats)->monthLabels().size(), 12);
        QCOMPARE(lineChartOf(stats)->monthLabels().constFirst(), QStringLiteral("Apr 23"));
        // Four includes the order of 1 March 2023, which neither period lists among its chart
        // orders. The cards don't follow the chosen period, and the same 4 is expected again after
        // the switch back to one month.
        QCOMPARE(cardFigure(stats.cards()[0]), QStringLiteral("4"));
        QCOMPARE(cardFigure(stats.cards()[1]), QStringLiteral("1"));

        // "1 Month" is 30 days back from this moment, not the calendar month of the start.
        QTest::mouseClick(chip(stats, "1 Month"), Qt::LeftButton);
        QTRY_COMPARE(stats.window().periodKey.value(), period_keys::kOneMonth);
        // Both sides are worked out from the same fixed clock; with a running clock the two
        // moments would differ.
        QCOMPARE(stats.window().start(), dateAdder(period_keys::kOneMonth, *fixture.clock));
        QCOMPARE(numbers(stats.chartOrders()),
                 (QStringList{"first of 5 March", "second of 5 March"}));
        QCOMPARE(cardFigure(stats.cards()[0]), QStringLiteral("4"));
    }

    void redrawsWhenTheOrdersAnnounceAnUpdate() {
        StatsFixture fixture(march31());
        Stats stats(*fixture.clock, fixture.charts);
        // The orders arrive after the page was built. The comparisons that follow don't poll, so
        // the page has to redraw before setOrders returns.
        fixture.setOrders({order("today", "2024-03-31 09:00:00.000", 1250)});
        QCOMPARE(numbers(stats.chartOrders()), (QStringList{"today"}));
        QCOMPARE(cardFigure(stats.cards()[0]), QStringLiteral("1"));
        // The month's 1250 fits under an axis top of 1260, where an empty page ends at 10.
        QCOMPARE(valueAxis(lineChartOf(stats))->max(), 1260.0);
    }

    void barChartRunsInTimeOrderAndShowsTheTurnedTooltip() {
        StatsFixture fixture(march31());
        // March is handed in before November, so the time order checked below can't come from the
        // order of the input.
        std::unique_ptr<SalesBarChart> chart(
            Charts::barChartSales(sales({order("mar", "2024-03-09 10:00:00.000", 1250),
                                         order("nov", "2023-11-03 10:00:00.000", 40)},
                                        "2023-11-01 00:00:00.000", "2024-04-01 00:00:00.000")));
        chart->resize(400, 500);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
        // Months without sales have no bar; the year shows where two years meet.
        QCOMPARE(chart->labels(), (QStringList{"Nov 23", "Mar 24"}));
        QBarSet* bars = chart->series()->barSets().constFirst();
        QCOMPARE(bars->at(0), 40.0);
        QCOMPARE(bars->at(1), 1250.0);
        // Drawn 34 px wide, November left of March and lower.
        const QRectF november = chart->bars()[0]->path().boundingRect();
        const QRectF march = chart->bars()[1]->path().boundingRect();
        QCOMPARE(march.width(), 34.0);
        QVERIFY(november.right() < march.left());
        QVERIFY(march.height() > november.height());

        // Pointing at the drawn March bar shows its tooltip.
        QTest::mouseMove(chart->viewport(), chart->mapFromScene(march.center()));
        QTRY_VERIFY(chart->tooltip()->isVisible());
        QCOMPARE(chart->tooltip()->text(), QStringLiteral("Month: Mar 24\nTotal: K1,250.00"));
        QCOMPARE(chart->tooltip()->rotation(), -15.0);
        QVERIFY(chart->tooltip()->boundingRect().width() <= BarTooltipItem::kMaxWidth);
        // Its bottom centre stands 8 px above the middle of the bar's top.
        QCOMPARE(chart->tooltip()->pos(), QPointF(march.center().x(), march.top() - 8));
        // The index -1 stands for no bar and hides the tooltip.
        chart->showTooltipFor(-1);
        QVERIFY(!chart->tooltip()->isVisible());
    }

    void twelveMonthsOfBarsAreReadableAt1200By800() {
        StatsFixture fixture(march31());
        QList<OrderPtr> orders;
        for (int i = 0; i < 12; ++i) {
            const QDate day = QDate(2023, 4, 10).addMonths(i);
            // One order on the 10th of each month from April 2023 to March 2024, with amounts
            // rising by 40 from 100 to 540. No month is empty, so twelve bars are due.
            orders << order(QString::number(i), day.toString("yyyy-MM-dd") + " 10:00:00.000",
                            100 + 40 * i);
        }
        fixture.setOrders(orders);
        // The page area of a 1200 × 800 window: without the side bar and the title bar.
        Stats stats(*fixture.clock, fixture.charts);
        // Leaves 1136 × 765 px for the page.
        stats.resize(1200 - 64, 800 - 35);
        stats.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stats));
        QTest::mouseClick(chip(stats, "12 Months"), Qt::LeftButton);
        QTRY_COMPARE(barChartOf(stats)->bars().size(), 12);
        // The chart is fetched once the twelve bars are there, so the checks run on what the page
        // shows for the new period.
        SalesBarChart* chart = barChartOf(stats);
        // The plot area gets its width from the layout, and measuring bars against it before then
        // would prove nothing.
        QTRY_VERIFY(chart->isVisible() && chart->chart()->plotArea().width() > 0);
        QCOMPARE(chart->labels(), (QStringList{"Apr 23", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
                                               "Nov", "Dec", "Jan 24", "Feb", "Mar"}));
        const QRectF plot = chart->chart()->plotArea();
        // Bars, label items and labels share one index, so position i is the same month in each
        // list.
        for (qsizetype i = 0; i < 12; ++i) {
            const QRectF bar = chart->bars()[i]->path().boundingRect();
            const QRectF label = chart->labelItems()[i]->sceneBoundingRect();
            // Half a pixel of slack on each side allows for rounding at the edges of the plot.
            QVERIFY2(plot.adjusted(-0.5, -0.5, 0.5, 0.5).contains(bar),
                     qPrintable(QString::number(i)));
            // A bar may be narrower than its nominal width, since twelve have to fit, but it must
            // not vanish.
            QVERIFY(bar.width() > 0 && bar.width() <= SalesBarChart::kBarWidthPx);
            QVERIFY(chart->sceneRect().contains(label));
            if (i > 0) {
                const QRectF before = chart->bars()[i - 1]->path().boundingRect();
                QVERIFY(before.right() + SalesBarChart::kBarGapPx - 0.5 <= bar.left());
                QVERIFY2(chart->labelItems()[i - 1]->sceneBoundingRect().right() < label.left(),
                         qPrintable(chart->labels()[i]));
            }
        }
        // The touch area is the drawn bar: its middle shows the tooltip, beside it nothing.
        const QRectF may = chart->bars()[1]->path().boundingRect();
        QTest::mouseMove(chart->viewport(), chart->mapFromScene(may.center()));
        QTRY_VERIFY(chart->tooltip()->isVisible());
        // May is index 1, so its total is 100 + 40 × 1 = 140.
        QCOMPARE(chart->tooltip()->text(), QStringLiteral("Month: May 23\nTotal: K140.00"));
        QTest::mouseMove(chart->viewport(),
                         chart->mapFromScene(QPointF(may.right() + 4, may.center().y())));
        QTRY_VERIFY(!chart->tooltip()->isVisible());
    }

    void lineChartTooltipsShowOnlyAtPoints() {
        StatsFixture fixture(march31());
        std::unique_ptr<SalesLineChart> chart(
            Charts::lineChartSales(sales({order("nov", "2023-11-03 10:00:00.000", 57)},
                                         "2023-10-01 00:00:00.000", "2024-01-01 00:00:00.000")));
        chart->resize(500, 300);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
        QCOMPARE(chart->monthLabels(), (QStringList{"Oct", "Nov", "Dec"}));
        const QList<SalesPointItem*> dots = chart->points();
        QCOMPARE(dots.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // Each dot must sit where the axes place the line's own point. The chart was resized
            // after it was built, so dots left at their first positions would fail here.
            QCOMPARE(dots[i]->pos(),
                     chart->chart()->mapToPosition(chart->line()->at(i), chart->line()));
            // Drawn whole, the end dots too: the frame does not cut them.
            const qreal r = SalesPointItem::kDotRadius;
            QVERIFY(chart->sceneRect().contains(
                QRectF(dots[i]->pos() - QPointF(r, r), QSizeF(2 * r, 2 * r))));
        }
        // Moves the mouse and lets the pending events run before reading, so the answer belongs to
        // this move. An empty text means that no tooltip is shown.
        const auto pointAt = [&](const QPointF& scenePoint) {
            QTest::mouseMove(chart->viewport(), chart->mapFromScene(scenePoint));
            QCoreApplication::processEvents();
            return chart->shownTooltip();
        };
        QCOMPARE(pointAt(dots[1]->pos()), QStringLiteral("Nov: K57.00"));
        QCOMPARE(pointAt(dots[0]->pos()), QStringLiteral("Oct: K0.00"));
        // Halfway between November and December the pointer is still on the line, yet away from
        // both dots, so nothing may show.
        QCOMPARE(pointAt((dots[1]->pos() + dots[2]->pos()) / 2), QString());
        // Two pixels to the left and one down is still on the dot: the pointer needn't hit its
        // exact centre.
        QCOMPARE(pointAt(dots[2]->pos() + QPointF(-2, 1)), QStringLiteral("Dec: K0.00"));
    }

    void tooltipOfABarReachingTheTopIsShownWhole() {
        // A round total ends the money axis at the bar's own height.
        StatsFixture fixture(march31());
        std::unique_ptr<SalesBarChart> chart(
            Charts::barChartSales(sales({order("dec", "2023-12-03 10:00:00.000", 1000)},
                                        "2023-12-01 00:00:00.000", "2024-01-01 00:00:00.000")));
        chart->resize(300, 300);
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
        chart->showTooltipFor(0);
        // The scene bounds take the item's rotation into account, so the corners of the turned
        // tooltip count as well as its middle. With the bar as high as the axis, the plot leaves
        // no room above it.
        const QRectF shown = chart->tooltip()->sceneBoundingRect();
        QVERIFY2(chart->sceneRect().contains(shown),
                 qPrintable(QStringLiteral("tooltip at %1,%2").arg(shown.left()).arg(shown.top())));
    }
};

QTEST_MAIN(TestStatsPage)
#include "test_stats_page.moc"
