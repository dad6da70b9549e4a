/*
 * Checks a packed list of orders against the plain orders it was built from. Small orders are made
 * in memory, packed on the way in, and read back whole, by id, by position or by time range. The
 * totals and units that the list keeps are compared with the same figures counted afresh over the
 * unpacked orders. Records added unindexed are followed by one index() call before the list is
 * looked up or its figures read.
 */
#include <QTest>
#include <algorithm>

#include "money_testing.h"
#include "overview/home_figures.h"
#include "overview/units_sold.h"
#include "storage/packed_orders.h"
#include "storage/record_codec.h"
#include "test_environment.h"

namespace {
// Makes a sale whose lines share the product id "p" and differ only in quantity, given as text so
// that input such as " 3 " or "x" can be tried. The datetime is text too, and may be no time at
// all.
OrderPtr order(const QString& id, const QString& datetime, double total,
               const QList<QString>& quantities = {}, const QString& customer = {}) {
    auto model = std::make_shared<OrderModel>();
    model->id = id;
    model->orderNo = QStringLiteral("No-") + id;
    model->datetime = datetime;
    model->total = kwacha(total);
    model->customer = customer;
    for (const QString& quantity : quantities) {
        model->products.append(OrderItem{QStringLiteral("p"), quantity});
    }
    return model;
}

// Keeps the order of the list, so comparing the result checks the sequence as well as which orders
// are present.
QStringList ids(const QList<OrderPtr>& orders) {
    QStringList listed;
    for (const OrderPtr& each : orders) {
        listed << each->id;
    }
    return listed;
}

// The kept figures against the same figures counted from the orders themselves.
void compareWithCounted(const PackedOrders& packed, const QList<QDate>& days) {
    const QList<OrderPtr> orders = packed.unpacked();
    // Both calls get the same first argument, so only the form of the orders can make the two
    // results differ.
    const HomeFigures counted = homeFigures({}, orders);
    const HomeFigures kept = homeFigures({}, packed);
    QCOMPARE(kept.totalSales, counted.totalSales);
    QCOMPARE(kept.averageSale, counted.averageSale);
    QCOMPARE(kept.customers, counted.customers);
    Money totals;
    for (const OrderPtr& each : orders) {
        totals += each->total;
    }
    QCOMPARE(packed.figures().totals, totals);
    for (const QDate& day : days) {
        QCOMPARE(unitsSoldOn(packed, day), unitsSoldOn(orders, day));
    }
}
}  // namespace

class TestPackedOrders : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this slot once, before the tests. The order times carry no zone, so a fixed
    // local one keeps the day ranges alike on every machine.
    void initTestCase() { useLocalTimeZone("Africa/Lusaka"); }

    // Texts are packed as UTF-8 and read back exactly, null and empty kept apart; an amount
    // beyond 64 bits of units is kept too; a record of the layout before is not read.
    void recordsReadBackExactly() {
        OrderModel sale =
            *order(QStringLiteral("A1B2-x"), QStringLiteral("2024-05-01 10:00:00.000"), 12.5,
                   {QStringLiteral("2")}, QStringLiteral("Ñoño Café ☕ 𝄞"));
        sale.products[0].name = QStringLiteral("Chibwantu 500 ml");
        sale.products[0].price = *Money::parse(u"6.25");
        // A line with three kinds of nothing: no product id, a quantity that is present but null,
        // and a name that is present and empty but not null. Each must come back as its own kind.
        sale.products.append(OrderItem{std::nullopt, QString(), QStringLiteral("")});
        // About 1.2e23, where a signed 64-bit integer ends near 9.2e18.
        sale.discount = *Money::parse(u"123456789012345678901234.5");
        sale.payments.append({QStringLiteral("mobile_money"), kwacha(12.5), QStringLiteral("ref")});
        const QByteArray packed = *record_codec::packOrder(sale);
        const OrderPtr back = record_codec::unpackOrder(packed);
        QVERIFY(back);
        QCOMPARE(back->customer, sale.customer);
        QCOMPARE(back->products[0].name, sale.products[0].name);
        QCOMPARE(back->products[0].price, sale.products[0].price);
        QVERIFY(!back->products[1].productId);
        QVERIFY(back->products[1].quantity && back->products[1].quantity->isNull());
        QVERIFY(back->products[1].name && back->products[1].name->isEmpty() &&
                !back->products[1].name->isNull());
        QCOMPARE(back->discount, sale.discount);
        QCOMPARE(back->payments[0].reference, QStringLiteral("ref"));
        // An ASCII text takes a byte a character.
        QVERIFY(packed.contains("Chibwantu 500 ml"));
        const std::optional<record_codec::OrderFacts> facts = record_codec::orderFacts(packed);
        QVERIFY(facts);
        QCOMPARE(facts->id, QByteArrayView("A1B2-x"));
        // The first line gives 2 and the null quantity of the second adds nothing.
        QCOMPARE(facts->units, 2);
        QVERIFY(facts->hasCustomer);

        QByteArray older = packed;
        // The rest of the record stays intact; a different first byte alone is enough to have it
        // refused.
        older[0] = 'U';
        QVERIFY(!record_codec::unpackOrder(older));
        PackedOrders orders;
        QVERIFY(!orders.appendUnindexed(older));
        QVERIFY(!orders.appendUnindexed(packed.left(packed.size() - 3)));
        QVERIFY(orders.appendUnindexed(packed));
        orders.index();
        QCOMPARE(orders.find(QStringLiteral("A1B2-x"))->customer, sale.customer);
    }

    // Whatever is added, replaced or removed, the figures kept are those counted over the
    // orders; ranges, look-ups and the newest follow.
    void figuresAndIndexesFollowEveryChange() {
        const QList<QDate> days{QDate(2024, 5, 1), QDate(2024, 5, 2), QDate(2024, 5, 3)};
        // The cases are chosen to differ: b and d share one instant, c has no readable time, and
        // the quantities include one padded with spaces, one that is no number and one below zero.
        PackedOrders packed{
            order("a", "2024-05-01 10:00:00.000", 10, {"2", " 3 ", "x"}),
            order("b", "2024-05-02 09:00:00.000", 20.25, {"1"}, QStringLiteral("Ann")),
            order("c", "not a time", 5, {"4"}),
            order("d", "2024-05-02 09:00:00.000", 1, {"-2", "7"}),
        };
        compareWithCounted(packed, days);
        // Order a alone falls on this day: "2" gives 2, " 3 " gives 3 despite its spaces, and "x"
        // counts as 0.
        QCOMPARE(unitsSoldOn(packed, days[0]), 5);
        // The list is captured by reference, so each call asks it as it stands at that moment.
        // Order c has no time and stays out of the range.
        const auto range = [&packed] {
            return ids(packed
                           .between(*parseLocalDateTimeText(u"2024-05-01 00:00:00.000"),
                                    *parseLocalDateTimeText(u"2024-05-04 00:00:00.000"))
                           .unpacked());
        };
        QCOMPARE(range(), (QStringList{"b", "d", "a"}));  // the same instant in list order
        QCOMPARE(ids(packed.undated().unpacked()), QStringList{"c"});
        // b and d tie for the latest time, and the one earlier in the list wins.
        QCOMPARE(packed.newest()->id, QStringLiteral("b"));

        packed.append(*order("e", "2024-05-03 08:00:00.000", 7, {"5"}, QStringLiteral("Bo")));
        compareWithCounted(packed, days);
        // b keeps its second place in the list but moves from 2 May to 1 May. Its old unit has to
        // leave 2 May, and 1 May goes from 5 units to 5 + 9 = 14.
        packed.put(*order("b", "2024-05-01 08:00:00.000", 3, {"9"}));
        compareWithCounted(packed, days);
        QCOMPARE(ids(packed.unpacked()), (QStringList{"a", "b", "c", "d", "e"}));
        QCOMPARE(range(), (QStringList{"e", "d", "a", "b"}));

        const OrderSelection before =
            packed.between(*parseLocalDateTimeText(u"2024-05-01 00:00:00.000"),
                           *parseLocalDateTimeText(u"2024-05-04 00:00:00.000"));
        QCOMPARE(before.size(), 4);
        // One known id is enough for true, and the unknown one is passed over. The same call
        // without anything left to remove gives false.
        QVERIFY(packed.remove({QStringLiteral("a"), QStringLiteral("nobody")}));
        QVERIFY(!packed.remove({QStringLiteral("a")}));
        QVERIFY(before.isEmpty());  // its positions name other orders now
        compareWithCounted(packed, days);
        QCOMPARE(ids(packed.unpacked()), (QStringList{"b", "c", "d", "e"}));
        QCOMPARE(range(), (QStringList{"e", "d", "b"}));
        QCOMPARE(packed.find(QStringLiteral("d"))->total, kwacha(1));
        QVERIFY(!packed.find(QStringLiteral("a")));
        // With a gone from the front, e moves from position 4 to 3, so the look-up by id has to
        // follow the shift.
        QCOMPARE(*packed.positionOf(QStringLiteral("e")), 3);
    }

    // Replacing orders again and again gives the bytes of the old records back.
    void replacedRecordsDoNotPileUp() {
        PackedOrders packed;
        for (int i = 0; i < 200; ++i) {
            packed.append(*order(QString::number(i), "2024-05-01 10:00:00.000", i, {"1"}));
        }
        const qint64 bytes = packed.recordBytes();
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 200; ++i) {
                // Only the amount changes between rounds, ending at i + 199. The byte count is
                // expected to stay equal, so a record's size must not vary with amounts in this
                // range.
                packed.put(*order(QString::number(i), "2024-05-01 10:00:00.000", i + round, {"1"}));
            }
        }
        QCOMPARE(packed.size(), 200);
        QCOMPARE(packed.recordBytes(), bytes);
        // Some space of replaced records may still be held, up to the size of the live ones plus
        // 64 KiB. Keeping every old record would take about 200 times the live bytes.
        QVERIFY(packed.heldBytes() <= 2 * bytes + (qint64{64} << 10));
        QCOMPARE(packed.at(199)->total, kwacha(199 + 199));
        QCOMPARE(unitsSoldOn(packed, QDate(2024, 5, 1)), 200);
    }

    // Lists read in parts on several threads join in list order.
    void partsJoinInListOrder() {
        PackedOrders first;
        PackedOrders second;
        for (int i = 0; i < 50; ++i) {
            (i < 20 ? first : second)
                .appendUnindexed(*order(QString::number(i), "2024-05-01 10:00:00.000", 1));
        }
        // The first part holds 0 to 19 and the second 20 to 49, so position 20 must be the first
        // order of the second part.
        first.appendUnindexed(std::move(second));
        first.index();
        QCOMPARE(first.size(), 50);
        QCOMPARE(first.at(20)->id, QStringLiteral("20"));
        QCOMPARE(first.find(QStringLiteral("49"))->id, QStringLiteral("49"));
        QCOMPARE(first.figures().orders, 50);
        first.append(*order("new", "2024-05-01 11:00:00.000", 1));
        QCOMPARE(first.last()->id, QStringLiteral("new"));
        QCOMPARE(first.at(19)->id, QStringLiteral("19"));
    }
};

QTEST_GUILESS_MAIN(TestPackedOrders)
#include "test_packed_orders.moc"
