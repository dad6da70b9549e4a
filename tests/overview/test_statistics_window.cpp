/*
 * Checks which span of time the statistics page covers and which orders fall into it. The tests
 * set a fake clock, let StatisticsWindow or dateAdder work out the bounds from it, and compare
 * these as local texts or exact instants. Two ways of going back are kept apart: the opening
 * window moves by a calendar month and starts at midnight, while choosing a period goes back a
 * fixed number of 24-hour days from the current moment.
 */
#include <QTest>
#include <ctime>

#include "overview_fixtures.h"
#include "platform/clock.h"
#include "stats/chart_orders.h"
#include "stats/statistics_window.h"

using fixtures::numbers;
using fixtures::order;

namespace {
QDateTime local(const QString& text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
// The reverse of local(), for readable comparisons; anything finer than a millisecond is not
// shown.
QString text(LocalMicros at) {
    return toDateTime(at).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}
}  // namespace

class TestStatisticsWindow : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() {
        // Local time that is not UTC and changes to summer time in March.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take up the new zone before the tests convert times.
        tzset();
    }

    void normalizesDatesAsCalendarsDo_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("expected");
        // Surplus days run on into the next month: February 2023 has 28 days, so day 31 is 3
        // March, and with 29 days in 2024 it is 2 March.
        QTest::newRow("31 Feb, common year") << 2023 << 2 << 31 << QDate(2023, 3, 3);
        QTest::newRow("31 Feb, leap year") << 2024 << 2 << 31 << QDate(2024, 3, 2);
        // Month 0 is the December before, and month 13 in the next row the January after.
        QTest::newRow("month 0") << 2024 << 0 << 15 << QDate(2023, 12, 15);
        QTest::newRow("month 13") << 2024 << 13 << 1 << QDate(2025, 1, 1);
        QTest::newRow("day 32 of December") << 2024 << 12 << 32 << QDate(2025, 1, 1);
    }
    void normalizesDatesAsCalendarsDo() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, expected);
        QCOMPARE(normalizedDate(year, month, day), expected);
    }

    void opensOneCalendarMonthBackUntilTomorrow_data() {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // One month back from 31 March is 31 February, which becomes 2 March in a leap year. The
        // end is the midnight that begins tomorrow, so today is covered in full.
        QTest::newRow("31 March, leap year") << "2024-03-31 15:20:00.000"
                                             << "2024-03-02 00:00:00.000"
                                             << "2024-04-01 00:00:00.000";
        QTest::newRow("31 March, common year") << "2023-03-31 15:20:00.000"
                                               << "2023-03-03 00:00:00.000"
                                               << "2023-04-01 00:00:00.000";
        QTest::newRow("January runs back into December") << "2025-01-10 08:00:00.000"
                                                         << "2024-12-10 00:00:00.000"
                                                         << "2025-01-11 00:00:00.000";
    }
    void opensOneCalendarMonthBackUntilTomorrow() {
        QFETCH(QString, now);
        QFETCH(QString, start);
        QFETCH(QString, end);
        FakeClock clock(local(now));
        StatisticsWindow window(clock);
        QCOMPARE(text(window.start()), start);
        QCOMPARE(text(window.end()), end);
        QCOMPARE(window.periodKey.value(), period_keys::kOneMonth);
    }

    void choosingAPeriodMovesOnlyTheStart() {
        FakeClock clock(local(QStringLiteral("2024-03-31 15:20:00.000")));
        StatisticsWindow window(clock);
        // Kept for the later comparison, since choosing a period must leave the end alone.
        const LocalMicros end = window.end();
        int changes = 0;
        connect(&window, &StatisticsWindow::changed, this, [&] { ++changes; });

        // "1 month" is selected from the start; tapping it still moves to 30 days back.
        window.selectPeriod(period_keys::kOneMonth);
        // Unlike the opening start, this one keeps the time of day. 15:20 in summer time is 13:20
        // UTC; 720 hours earlier it is 13:20 UTC on 1 March, which is 14:20 in winter time.
        QCOMPARE(window.start(), dateAdder(period_keys::kOneMonth, clock));
        // 30 × 24 hours, not 30 calendar days: summer time began on 31 March.
        QCOMPARE(text(window.start()), QStringLiteral("2024-03-01 14:20:00.000"));
        // The change is announced although the period key stayed the same, because the start
        // moved.
        QCOMPARE(changes, 1);

        window.selectPeriod(period_keys::kSixMonths);
        QCOMPARE(window.periodKey.value(), period_keys::kSixMonths);
        QCOMPARE(window.start(),
                 floor<std::chrono::microseconds>(clock.now()) - std::chrono::hours(24 * 180));
        QCOMPARE(window.end(), end);
        QCOMPARE(changes, 2);
    }

    void dateAdderGoesBackExactDays_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("days");
        QTest::newRow("1 month") << period_keys::kOneMonth << 30;
        QTest::newRow("6 months") << period_keys::kSixMonths << 180;
        // Twelve months are twelve times 30 days, so 360 and not 365. A key that is not known gets
        // the same 360.
        QTest::newRow("12 months") << period_keys::kTwelveMonths << 360;
        QTest::newRow("unknown key") << QStringLiteral("2 weeks") << 360;
    }
    void dateAdderGoesBackExactDays() {
        QFETCH(QString, key);
        QFETCH(int, days);
        // Across the March change to summer time: exact 24-hour days, not calendar days.
        const auto now = std::chrono::sys_days(std::chrono::year(2024) / 4 / 2) +
                         std::chrono::hours(10) + std::chrono::microseconds(123456);
        FakeClock clock(now);
        QCOMPARE(dateAdder(key, clock), now - std::chrono::hours(24) * days);
    }

    void windowBoundsAreExclusiveAndUnreadableOrdersLeftOut() {
        FakeClock clock(local(QStringLiteral("2024-03-31 15:20:00.000")));
        StatisticsWindow window(clock);
        // The window runs from 2 March to 1 April, midnight to midnight. Two orders lie exactly on
        // the bounds and drop out; two lie one microsecond inside and stay, which needs all six
        // decimals of the text to be read.
        const QList<OrderPtr> orders{
            order("at start", "2024-03-02 00:00:00.000"),
            order("just after start", "2024-03-02 00:00:00.000001"),
            order("unreadable", "yesterday"),
            order("last moment", "2024-03-31 23:59:59.999999"),
            order("at end", "2024-04-01 00:00:00.000"),
        };
        // Expected from the order dated "yesterday", which is left out with a warning instead of
        // stopping the selection.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unreadable date-time"));
        QCOMPARE(numbers(ordersInWindow(orders, window.start(), window.end())),
                 (QStringList{"just after start", "last moment"}));
    }
};

QTEST_GUILESS_MAIN(TestStatisticsWindow)
#include "test_statistics_window.moc"
