/*
 * Follows a choice of days to the sales it lists. DateRangeSelection turns taps into a first and
 * last day and those into two bounds; SalesTimeline returns the sales strictly between two bounds,
 * newest first. The timeline is held against OrdersController's filter and against a simple
 * reference written here, then checked again after the list has changed. The local zone is set
 * before the tests, as days and stored texts are both local.
 */
#include <QTest>
#include <random>

#include "controllers/orders_controller.h"
#include "history/date_range_selection.h"
#include "history/sales_timeline.h"
#include "storage/packed_orders.h"
#include "test_environment.h"

namespace {
using DayMark = DateRangeSelection::DayMark;

OrderPtr sale(const QString& number, const QString& datetime) {
    auto model = std::make_shared<OrderModel>();
    // The id is set along with the order number because removing a sale from the list goes by id.
    model->id = number;
    model->orderNo = number;
    model->datetime = datetime;
    return model;
}

QStringList numbers(const QList<OrderPtr>& orders) {
    QStringList result;
    for (const OrderPtr& o : orders)
        result << o->orderNo;
    return result;
}

QDate may(int day) {
    return {2024, 5, day};
}
}  // namespace

class TestHistoryRange : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() { useLocalTimeZone("Africa/Lusaka"); }

    // Which days can be tapped once only a start (1 May) is chosen.
    void onlyAStartLimitsTheEnd_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("tappable");
        QTest::newRow("the start itself (one day)") << may(1) << true;
        QTest::newRow("the next day") << may(2) << true;
        // 61 days after 1 May is 1 July. Counting both ends that is 31 + 30 + 1 = 62 days, the
        // longest range that can be chosen.
        QTest::newRow("62 days, both ends counted") << may(1).addDays(61) << true;
        QTest::newRow("63 days") << may(1).addDays(62) << false;
        QTest::newRow("an earlier day moves the start") << QDate(2024, 1, 10) << true;
    }
    void onlyAStartLimitsTheEnd() {
        QFETCH(QDate, day);
        QFETCH(bool, tappable);
        DateRangeSelection selection(QDate(2024, 4, 1), QDate(2024, 4, 2));
        QVERIFY(!selection.tap(may(1)));  // a completed range: the first tap starts anew
        QVERIFY(!selection.isComplete());
        QCOMPARE(selection.isTappable(day), tappable);
        // tap returns true only when it completes the range. A refused day and an earlier day,
        // which becomes the new start, both give false.
        QCOMPARE(selection.tap(day), tappable && day >= may(1));
        // A day that is too far away leaves the start at 1 May; 10 January replaces it.
        QCOMPARE(selection.start(), tappable && day < may(1) ? day : may(1));
    }

    void aCompletedRangeIsMarkedAndBecomesMidnights() {
        DateRangeSelection selection(may(20), may(21));
        QVERIFY(selection.isTappable(may(2)));  // nothing blocked once complete
        selection.tap(may(10));
        // A lone start is already marked as an edge, while the day after it stays unmarked until
        // there is an end.
        QCOMPARE(selection.markOf(may(10)), DayMark::Edge);
        QCOMPARE(selection.markOf(may(11)), DayMark::None);
        // From 10 May this counts 22 days in May, 30 in June and 11 in July.
        QVERIFY(!selection.isTappable(QDate(2024, 7, 11)));  // 63 days: refused
        QVERIFY(selection.tap(may(31)));
        QCOMPARE(selection.markOf(may(10)), DayMark::Edge);
        QCOMPARE(selection.markOf(may(20)), DayMark::Inside);
        QCOMPARE(selection.markOf(may(31)), DayMark::Edge);
        QCOMPARE(selection.markOf(QDate(2024, 6, 1)), DayMark::None);
        // The end bound is the midnight after the last day. Since a sale on the bound is left out,
        // all of 31 May is in and a sale at 00:00 on 1 June is not.
        QCOMPARE(DateRangeSelection::endBoundOf(may(31)),
                 QDateTime(QDate(2024, 6, 1), QTime(0, 0), Qt::LocalTime));
    }

    // The chosen days are all listed, the first and the last included, a sale at 00:00 too;
    // one day tapped twice lists that day.
    void chosenBoundsListTheRightSales_data() {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("1 May - 31 May")
            << may(1) << may(31) << QStringList{"31 May", "30 May", "1 May", "1 May 00:00"};
        QTest::newRow("one day") << may(1) << may(1) << QStringList{"1 May", "1 May 00:00"};
        QTest::newRow("30 Apr") << QDate(2024, 4, 30) << QDate(2024, 4, 30)
                                << QStringList{"30 Apr"};
    }
    void chosenBoundsListTheRightSales() {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, expected);
        // The sales sit close to the edges of the days. The one at 30 April 23:59:59.999 must stay
        // out of May while the one at 1 May 00:00 is in, which leaves the start bound a single
        // millisecond to fall in.
        const QList<OrderPtr> sales{sale("30 Apr", "2024-04-30 23:59:59.999"),
                                    sale("1 May 00:00", "2024-05-01 00:00:00.000"),
                                    sale("1 May", "2024-05-01 09:00:00.000"),
                                    sale("30 May", "2024-05-30 23:59:59.000"),
                                    sale("31 May", "2024-05-31 08:00:00.000")};
        // Declared before the timeline, so it outlives the timeline that is built on it.
        const PackedOrders packed(sales);
        const SalesTimeline timeline(packed);
        QCOMPARE(numbers(timeline
                             .between(DateRangeSelection::startBoundOf(first),
                                      DateRangeSelection::endBoundOf(last))
                             .unpacked()),
                 expected);
    }

    // The timeline answers every range exactly as the orders holder's own filter does,
    // including sales on a bound, ties, microseconds and unreadable date-times.
    void timelineMatchesTheOrdersFilter() {
        // A fixed seed repeats the same sales and ranges on every run, so a failure can be
        // reproduced.
        std::mt19937 random(7);
        std::uniform_int_distribution<int> minute(0, 60 * 24 * 10);
        QList<OrderPtr> sales;
        const QDateTime base(may(1), QTime(0, 0), Qt::LocalTime);
        for (int i = 0; i < 400; ++i) {
            // Dividing by 7 and multiplying back puts the sales on 7-minute steps: 2,058 possible
            // times over ten days for 400 sales. The bounds below use the same steps, so ties and
            // sales exactly on a bound do come up.
            QString text = base.addSecs(60LL * 7 * (minute(random) / 7))
                               .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            // Applies to the 8 sales numbered 3, 53 and so on to 353. The digits follow the
            // milliseconds, so .000 becomes .000250, which is 250 microseconds later.
            if (i % 50 == 3)
                text += QStringLiteral("250");
            sales.append(sale(QString::number(i), text));
        }
        sales.append(sale("bad", "not a time"));
        OrdersController orders;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bad"));
        orders.orders.set(sales);
        const SalesTimeline timeline(orders.orders.value());
        // The reference answer: it reads every text anew, skips those that do not parse and keeps
        // what lies strictly between the bounds. It is slow but simple enough to judge the other
        // two by.
        const auto naive = [&sales](const QDateTime& start, const QDateTime& end) {
            QList<std::pair<LocalMicros, OrderPtr>> inside;
            for (const OrderPtr& order : sales) {
                const std::optional<LocalMicros> at = parseLocalDateTimeText(order->datetime);
                if (at && *at > toMicros(start) && *at < toMicros(end))
                    inside.append({*at, order});
            }
            // The sort has to be stable: sales at the same instant keep their order in the list,
            // and the timeline and the filter must return ties in that order too.
            std::stable_sort(inside.begin(), inside.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            QStringList listed;
            for (const auto& entry : inside)
                listed << entry.second->orderNo;
            return listed;
        };
        for (int i = 0; i < 200; ++i) {
            const QDateTime start = base.addSecs(60LL * 7 * (minute(random) / 7));
            // Up to ten days are added and one is taken off, so the end can fall before the start.
            // Such a range has to list nothing.
            const QDateTime end = start.addSecs(60LL * 7 * (minute(random) / 7) - 3600LL * 24);
            QCOMPARE(numbers(timeline.between(start, end).unpacked()), naive(start, end));
            QCOMPARE(numbers(orders.filterOrdersByDateRange(start, end)), naive(start, end));
        }
        // A sale added to the list is in the next range chosen; a selection made before a
        // sale left the list reads nothing.
        const QDateTime from(may(2), QTime(9, 0), Qt::LocalTime);
        const QDateTime to(may(2), QTime(11, 0), Qt::LocalTime);
        // The timeline was built before this sale was added and is not rebuilt, so it has to
        // notice the growth of the list itself.
        orders.orders.ref().append(*sale("new", "2024-05-02 10:00:00.000"));
        QVERIFY(numbers(timeline.between(from, to).unpacked()).contains("new"));
        // Has to be taken before the removal below, and is checked to hold something so that its
        // emptiness afterwards means something.
        const OrderSelection before = timeline.between(from, to);
        QVERIFY(!before.isEmpty());
        orders.orders.ref().remove({sales.first()->id});
        // Once a sale has been removed, the old selection reports itself empty and at gives null,
        // instead of pointing at rows that may have moved.
        QVERIFY(before.isEmpty() && !before.at(0));
        // The sale removed was number 0. contains compares whole entries, so numbers such as 10 do
        // not match.
        QVERIFY(!numbers(orders.filterOrdersByDateRange(base, base.addDays(30))).contains("0"));
    }
};

QTEST_GUILESS_MAIN(TestHistoryRange)
#include "test_history_range.moc"
