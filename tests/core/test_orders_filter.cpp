/*
 * Fills an OrdersController with orders whose date-times are texts, filters them by a start and an
 * end, and compares the order numbers that come back. The filter leaves out orders on either
 * bound, lists the newest first and does not touch the stored list. Texts and bounds are both
 * local times, so the zone is set once before the first test.
 */
#include <QTest>

#include "controllers/orders_controller.h"
#include "test_environment.h"

namespace {

OrderPtr order(const QString& number, const QString& datetime) {
    auto model = std::make_shared<OrderModel>();
    model->orderNo = number;
    model->datetime = datetime;
    return model;
}

// QDateTime holds no more than milliseconds, so the bounds cannot be finer than that. Microseconds
// occur only in the texts of the orders.
QDateTime at(const QString& text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QStringList numbers(const QList<OrderPtr>& orders) {
    QStringList result;
    for (const OrderPtr& o : orders)
        result << o->orderNo;
    return result;
}

}  // namespace

class TestOrdersFilter : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() {
        // Local time that is not UTC, with a daylight-saving change in the data below.
        useLocalTimeZone("America/New_York");
    }

    void keepsOrdersStrictlyInsideTheRange_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");
        // Orders: a 10:00, b 12:00, c 11:00 on 1 May; d at 2 May 00:00; e 2 May 09:30.
        QTest::newRow("newest first")
            << "2024-05-01 00:00:00.000"
            << "2024-05-03 00:00:00.000" << QStringList{"e", "d", "b", "c", "a"};
        // Orders a at 10:00 and b at 12:00 lie on the bounds and drop out, which leaves c at
        // 11:00.
        QTest::newRow("equal to start or end is left out")
            << "2024-05-01 10:00:00.000"
            << "2024-05-01 12:00:00.000" << QStringList{"c"};
        QTest::newRow("midnight end excludes that day")
            << "2024-04-30 00:00:00.000"
            << "2024-05-01 00:00:00.000" << QStringList{};
        // A reversed range gives an empty list; the bounds are not swapped.
        QTest::newRow("start after end") << "2024-05-03 00:00:00.000"
                                         << "2024-05-01 00:00:00.000" << QStringList{};
        // c at 11:00 is before the start and d at 00:00 equals the end, so b at 12:00 is all that
        // remains.
        QTest::newRow("end at midnight keeps the order exactly at midnight out")
            << "2024-05-01 11:30:00.000"
            << "2024-05-02 00:00:00.000" << QStringList{"b"};
    }
    void keepsOrdersStrictlyInsideTheRange() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, expected);
        OrdersController controller;
        // b stands before c although it is later. Merely reversing this list would give e, d, c,
        // b, a, so the expected e, d, b, c, a needs real sorting.
        controller.orders.set(
            {order("a", "2024-05-01 10:00:00.000"), order("b", "2024-05-01 12:00:00.000"),
             order("c", "2024-05-01 11:00:00.000"), order("d", "2024-05-02 00:00:00.000"),
             order("e", "2024-05-02 09:30:00.000")});
        // Taken before filtering, to show that the sorting happens on a copy and not in the
        // controller's list.
        const QStringList before = numbers(controller.orders.value().unpacked());
        QCOMPARE(numbers(controller.filterOrdersByDateRange(at(start), at(end))), expected);
        QCOMPARE(numbers(controller.orders.value().unpacked()), before);  // unchanged
    }

    void comparesMicrosecondsByInstant() {
        OrdersController controller;
        // All three fall in the same millisecond. At that precision "early" and "late" would equal
        // the start and be dropped; at 250 and 750 microseconds they lie between the bounds.
        controller.orders.set({order("early", "2024-05-01 10:00:00.000250"),
                               order("late", "2024-05-01 10:00:00.000750"),
                               order("on start", "2024-05-01 10:00:00.000")});
        const QList<OrderPtr> kept = controller.filterOrdersByDateRange(
            at("2024-05-01 10:00:00.000"), at("2024-05-01 10:00:00.001"));
        QCOMPARE(numbers(kept), (QStringList{"late", "early"}));
    }

    void skipsUnreadableDateTimesWithAWarning() {
        OrdersController controller;
        // Said once, when the list is kept.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bad.*yesterday"));
        // Expected messages have to be registered before set is called, because the warnings come
        // from there. QTest fails the test if one of them does not arrive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("bad day"));
        // The last text has the right shape but names 30 February, so checking the pattern alone
        // would not reject it.
        controller.orders.set({order("good", "2024-05-01 10:00:00.000"), order("bad", "yesterday"),
                               order("bad day", "2024-02-30 10:00:00.000")});
        const QList<OrderPtr> kept = controller.filterOrdersByDateRange(
            at("2024-04-01 00:00:00.000"), at("2024-06-01 00:00:00.000"));
        QCOMPARE(numbers(kept), QStringList{"good"});
    }
};

QTEST_GUILESS_MAIN(TestOrdersFilter)
#include "test_orders_filter.moc"
