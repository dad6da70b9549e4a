#include <QTest>

#include "overview_fixtures.h"
#include "stats/month_totals.h"

using fixtures::order;

class TestMonthTotals : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void totalsIgnoreTheYearAndRunInMonthOrder() {
        const QList<OrderPtr> orders{
            order("nov", "2024-11-02 10:00:00.000", 40),
            order("dec 2023", "2023-12-24 10:00:00.000", 100),
            order("mar", "2024-03-09 10:00:00.000", 1250),
            order("dec 2024", "2024-12-01 10:00:00.000", 0.5),
            order("broken", "not a date", 99),
        };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unreadable date-time"));
        const QMap<int, double> totals = monthTotals(orders);
        QCOMPARE(totals.keys(), (QList<int>{3, 11, 12}));
        QCOMPARE(totals.value(3), 1250.0);
        QCOMPARE(totals.value(12), 100.5);
    }

    void barTooltipNamesMonthAndTotal() {
        QCOMPARE(barTooltipText(3, 1250), QStringLiteral("Month: Mar\nTotal: K1250.0"));
        QCOMPARE(barTooltipText(12, 10.25), QStringLiteral("Month: Dec\nTotal: K10.25"));
    }

    void moneyAxisUsesRoundStepsAndRealTexts_data() {
        QTest::addColumn<double>("max");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("1250") << 1250.0 << QStringList{"K0.0", "K500.0", "K1000.0", "K1500.0"};
        QTest::newRow("exact step")
            << 40.0 << QStringList{"K0.0", "K10.0", "K20.0", "K30.0", "K40.0"};
        QTest::newRow("small amounts") << 0.55 << QStringList{"K0.0", "K0.2", "K0.4", "K0.6"};
        QTest::newRow("nothing sold") << 0.0 << QStringList{"K0.0", "K1.0"};
    }
    void moneyAxisUsesRoundStepsAndRealTexts() {
        QFETCH(double, max);
        QFETCH(QStringList, labels);
        QStringList actual;
        for (double tick : moneyAxisTicks(max)) {
            actual << moneyAxisLabel(tick);
        }
        QCOMPARE(actual, labels);
    }

    void lineChartHasTwelvePointsAndRoomAboveTheHighest() {
        const LineChartData empty = lineChartData({});
        QCOMPARE(empty.points.size(), 12);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(empty.points[i], QPointF(i + 1, 0));
        }
        QCOMPARE(empty.yMax, 10.0);

        const LineChartData sales = lineChartData({order("mar", "2024-03-09 10:00:00.000", 1250),
                                                   order("nov", "2024-11-02 10:00:00.000", 40)});
        QCOMPARE(sales.points[2], QPointF(3, 1250));
        QCOMPARE(sales.points[10], QPointF(11, 40));
        QCOMPARE(sales.points[0].y(), 0.0);
        QCOMPARE(sales.yMax, 1260.0);
    }
};

QTEST_GUILESS_MAIN(TestMonthTotals)
#include "test_month_totals.moc"
