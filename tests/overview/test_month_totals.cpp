/*
 * Checks how orders are summed by calendar month inside a time window, how returns are taken off,
 * and how month labels, tooltips and the money axis are worded. monthlySales accepts a plain order
 * list or PackedOrders, and the tests of the sums run both against the same expected texts. Window
 * bounds and order dates are local times, so one time zone is fixed before the first test runs.
 */
#include <QTest>
#include <ctime>

#include "overview_fixtures.h"
#include "return_records.h"
#include "stats/month_totals.h"
#include "test_environment.h"

using fixtures::order;

// The data table below has a column of QList<OrderPtr>, which travels through QVariant; Qt handles
// such a list once its element type is a known meta type.
Q_DECLARE_METATYPE(OrderPtr)

namespace {
// The text must be a readable date-time, since the parsed result is dereferenced straight away.
LocalMicros at(const QString& text) {
    return *parseLocalDateTimeText(text);
}

// "label=total" for each month, in time order.
QStringList sums(const MonthlySales& sales) {
    QStringList texts;
    for (const MonthSales& month : sales.months()) {
        // The label comes from the whole result, not from the month alone: it is "Mar" when the
        // window lies in one year and "Mar 25" when it spans two.
        texts << sales.label(month.month) + QLatin1Char('=') + month.total.text();
    }
    return texts;
}
}  // namespace

class TestMonthTotals : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this once before the other tests. The zone decides where midnights and month
    // ends fall, and Lusaka keeps no daylight saving time, so its days have equal length.
    void initTestCase() { useLocalTimeZone("Africa/Lusaka"); }

    void everyOrderOfTheWindowCountsInItsOwnMonth_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QList<OrderPtr>>("orders");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("several sales on one day")
            << "2024-03-02 00:00:00.000"
            << "2024-04-01 00:00:00.000"
            << QList<OrderPtr>{order("10", "2024-03-05 12:00:00.000", 10),
                               order("20", "2024-03-05 13:00:00.000", 20),
                               order("30", "2024-03-05 08:00:00.000", 30)}
            << QStringList{"Mar=60.0"};
        // Added as binary doubles, 0.1 and 0.2 come to slightly more than 0.3; the expected text
        // is the exact decimal sum.
        QTest::newRow("exact decimal sums")
            << "2024-03-02 00:00:00.000"
            << "2024-04-01 00:00:00.000"
            << QList<OrderPtr>{order("a", "2024-03-05 12:00:00.000", 0.1),
                               order("b", "2024-03-06 12:00:00.000", 0.2)}
            << QStringList{"Mar=0.3"};
        // The window touches thirteen months. The two Decembers must stay apart, months without
        // sales appear with 0.0, and the result is in time order although the orders are not.
        QTest::newRow("the same month in two years, in time order")
            << "2024-12-20 00:00:00.000"
            << "2025-12-20 00:00:00.000"
            << QList<OrderPtr>{order("dec 25", "2025-12-03 10:00:00.000", 7),
                               order("jan", "2025-01-15 10:00:00.000", 1),
                               order("dec 24", "2024-12-24 10:00:00.000", 100)}
            << QStringList{"Dec 24=100.0", "Jan 25=1.0", "Feb 25=0.0", "Mar 25=0.0", "Apr 25=0.0",
                           "May 25=0.0",   "Jun 25=0.0", "Jul 25=0.0", "Aug 25=0.0", "Sep 25=0.0",
                           "Oct 25=0.0",   "Nov 25=0.0", "Dec 25=7.0"};
        // Only the sale one millisecond after the start counts, giving 4. The totals are powers of
        // two, so a wrong sum shows which sales were let in. March is listed with 0.0 because the
        // window reaches into it.
        QTest::newRow("window bounds are exclusive")
            << "2024-02-15 10:00:00.000"
            << "2024-03-15 00:00:00.000"
            << QList<OrderPtr>{order("at start", "2024-02-15 10:00:00.000", 1),
                               order("earlier that month", "2024-02-01 10:00:00.000", 2),
                               order("inside", "2024-02-15 10:00:00.001", 4),
                               order("at end", "2024-03-15 00:00:00.000", 8)}
            << QStringList{"Feb=4.0", "Mar=0.0"};
        // January is 2 + 4 = 6, February 8 + 16 = 24 and March 32 + 64 = 96; the 1 and the 128 lie
        // outside. The first and last days are only partly inside the window, so their sales must
        // be judged by time, while the days between count whole.
        QTest::newRow("whole days between cut first and last days")
            << "2024-01-30 15:00:00.000"
            << "2024-03-02 12:00:00.000"
            << QList<OrderPtr>{order("before start", "2024-01-30 14:59:59.999", 1),
                               order("first day", "2024-01-30 15:00:00.001", 2),
                               order("next midnight", "2024-01-31 00:00:00.000", 4),
                               order("february", "2024-02-10 10:00:00.000", 8),
                               order("leap day", "2024-02-29 23:59:59.999", 16),
                               order("last midnight", "2024-03-02 00:00:00.000", 32),
                               order("last day", "2024-03-02 11:59:59.999", 64),
                               order("at end", "2024-03-02 12:00:00.000", 128)}
            << QStringList{"Jan=6.0", "Feb=24.0", "Mar=96.0"};
        // The end is exclusive, so a window ending at midnight on 1 April holds no moment of
        // April, and April is not listed. March is listed even without any orders.
        QTest::newRow("an end at midnight closes the month before")
            << "2024-03-01 00:00:00.000"
            << "2024-04-01 00:00:00.000" << QList<OrderPtr>{} << QStringList{"Mar=0.0"};
    }
    void everyOrderOfTheWindowCountsInItsOwnMonth() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QList<OrderPtr>, orders);
        QTEST(sums(monthlySales(orders, at(start), at(end))), "expected");
        // The same from packed orders: whole days from their kept figures.
        QTEST(sums(monthlySales(PackedOrders(orders), at(start), at(end))), "expected");
    }

    void axisLabelsCarryTheYearWhereAYearBegins() {
        const MonthlySales sales = monthlySales(QList<OrderPtr>{}, at("2024-11-15 00:00:00.000"),
                                                at("2025-03-01 00:00:00.000"));
        QList<CalendarMonth> months;
        for (const MonthSales& month : sales.months()) {
            months << month.month;
        }
        // The first label carries the year, and so does the first one of a new year; the others
        // stay short.
        QCOMPARE(sales.axisLabels(months), (QStringList{"Nov 24", "Dec", "Jan 25", "Feb"}));
        // The year depends on the labels actually drawn. With January left out, February is the
        // first label of 2025 and takes the year over.
        QCOMPARE(sales.axisLabels({months[1], months[3]}), (QStringList{"Dec 24", "Feb 25"}));
        const MonthlySales oneYear = monthlySales(QList<OrderPtr>{}, at("2024-03-01 00:00:00.000"),
                                                  at("2024-05-01 00:00:00.000"));
        // When the whole window lies in one year, no label needs it, not even the first.
        QCOMPARE(oneYear.axisLabels({{2024, 3}, {2024, 4}}), (QStringList{"Mar", "Apr"}));
    }

    // What returns paid back comes off the month each was taken in, inside the window only;
    // the months keep their number of sales.
    void returnsComeOffTheMonthTheyWereTakenIn() {
        const QList<OrderPtr> orders{order("a", "2024-02-20 10:00:00.000", 50),
                                     order("b", "2024-03-05 10:00:00.000", 30)};
        // March comes to 30 - 20 - 5.5 = 4.5, although the 20 was paid back for a February sale,
        // and February keeps its 50. The last return falls exactly on the end of the window and is
        // not counted.
        const QList<ReturnPtr> returns{takenReturn("a", "2024-03-01 09:00:00.000", 1, "20"),
                                       takenReturn("b", "2024-03-06 09:00:00.000", 1, "5.5"),
                                       takenReturn("b", "2024-04-01 00:00:00.000", 1, "4")};
        const MonthlySales sales = monthlySales(orders, at("2024-02-15 00:00:00.000"),
                                                at("2024-04-01 00:00:00.000"), returns);
        QCOMPARE(sums(sales), (QStringList{"Feb=50.0", "Mar=4.5"}));
        // March has two returns and still counts its one sale.
        QCOMPARE(sales.months().constLast().orders, 1);
        const MonthlySales packed =
            monthlySales(PackedOrders(orders), at("2024-02-15 00:00:00.000"),
                         at("2024-04-01 00:00:00.000"), returns);
        QCOMPARE(sums(packed), (QStringList{"Feb=50.0", "Mar=4.5"}));
    }

    void unreadableDatesAreLeftOut() {
        // The expected warning has to be announced before the call that logs it, and the test
        // fails if it does not arrive. One announcement covers one message, so the packed run
        // below needs its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unreadable date-time"));
        const QList<OrderPtr> orders{order("broken", "not a date", 99),
                                     order("ok", "2024-03-09 10:00:00.000", 5)};
        const MonthlySales sales =
            monthlySales(orders, at("2024-03-01 00:00:00.000"), at("2024-03-31 00:00:00.000"));
        QCOMPARE(sums(sales), QStringList{"Mar=5.0"});
        // The order with the unreadable date is missing from the count as well as from the sum.
        QCOMPARE(sales.months().constFirst().orders, 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unreadable date-time"));
        const MonthlySales packed = monthlySales(
            PackedOrders(orders), at("2024-03-01 00:00:00.000"), at("2024-03-31 00:00:00.000"));
        QCOMPARE(sums(packed), QStringList{"Mar=5.0"});
        QCOMPARE(packed.months().constFirst().orders, 1);
    }

    void tooltipsShowTheAmountInTheDisplayFormat() {
        // Tooltips use thousands separators and two decimals, unlike the plain Money::text() used
        // in the sums above.
        QCOMPARE(barTooltipText("Mar", Money::whole(1250)),
                 QStringLiteral("Month: Mar\nTotal: K1,250.00"));
        QCOMPARE(barTooltipText("Dec 25", *Money::parse(u"10.25")),
                 QStringLiteral("Month: Dec 25\nTotal: K10.25"));
        QCOMPARE(lineTooltipText("Nov", *Money::parse(u"57.0")), QStringLiteral("Nov: K57.00"));
    }

    void moneyAxisUsesRoundStepsAndAmountTexts_data() {
        QTest::addColumn<QString>("max");
        QTest::addColumn<QStringList>("labels");
        // The axis goes on to the first step at or above the maximum: with steps of 500, 1250
        // needs a top tick of 1,500.
        QTest::newRow("1250") << "1250" << QStringList{"K0", "K500", "K1,000", "K1,500"};
        // A maximum that falls on a step is itself the top tick; no further step is added.
        QTest::newRow("exact step") << "40" << QStringList{"K0", "K10", "K20", "K30", "K40"};
        QTest::newRow("millions") << "3000000"
                                  << QStringList{"K0", "K1,000,000", "K2,000,000", "K3,000,000"};
        // Steps below one unit show two decimals, while zero stays "K0".
        QTest::newRow("small amounts") << "0.55" << QStringList{"K0", "K0.20", "K0.40", "K0.60"};
        // Without sales the axis still gets two ticks, so it has a length to draw.
        QTest::newRow("nothing sold") << "0" << QStringList{"K0", "K1"};
    }
    void moneyAxisUsesRoundStepsAndAmountTexts() {
        QFETCH(QString, max);
        QStringList actual;
        for (const Money& tick : moneyAxisTicks(*Money::parse(max))) {
            actual << moneyAxisLabel(tick);
        }
        QTEST(actual, "labels");
    }
};

QTEST_GUILESS_MAIN(TestMonthTotals)
#include "test_month_totals.moc"
