/*
 * Checks the figures of the home page and the units sold on a day as plain functions over lists of
 * orders, products and returns, with no window involved. Where both forms of the order list
 * matter, a test computes the result from the plain list and again from PackedOrders built out of
 * the same list, so the two paths have to agree. Each test builds its own data, so none depends on
 * another having run first.
 */
#include <QTest>

#include "overview/home_figures.h"
#include "overview/units_sold.h"
#include "overview_fixtures.h"
#include "return_records.h"

using fixtures::order;
using fixtures::product;

class TestHomeFigures : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void noDataGivesZeroEverywhere() {
        // The empty order list is spelled out with its type because homeFigures takes PackedOrders
        // as well as a plain list.
        const HomeFigures figures = homeFigures({}, QList<OrderPtr>{});
        QCOMPARE(figures.stockedProducts, 0);
        QCOMPARE(figures.totalSales, 0);
        // With no orders there is no number to divide the total by, and the average must still
        // read as an amount.
        QCOMPARE(averageSaleText(figures.averageSale), QStringLiteral("K0.00"));
        QCOMPARE(figures.customers, 0);
        QCOMPARE(figures.productCategories, 0);
        QCOMPARE(figures.listedOnline, 0);
    }

    void averageSaleIsTheOrdersTotalOverTheirNumber_data() {
        QTest::addColumn<QList<double>>("totals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no sales") << QList<double>{} << "K0.00";
        // 10 + 20 + 45.5 = 75.5, and 75.5 / 3 = 25.1666..., which rounds up to 25.17.
        QTest::newRow("three sales") << QList<double>{10, 20, 45.5} << "K25.17";
        QTest::newRow("exact decimals") << QList<double>{0.1, 0.2} << "K0.15";
        // Sales with a total of zero still count in the divisor: 1 / 3 = 0.333..., which rounds
        // down.
        QTest::newRow("a third") << QList<double>{1, 0, 0} << "K0.33";
    }
    void averageSaleIsTheOrdersTotalOverTheirNumber() {
        QFETCH(QList<double>, totals);
        QList<OrderPtr> orders;
        for (double total : totals) {
            orders << order("o", "2024-05-01 10:00:00.000", total);
        }
        // The products do not enter into it.
        const QList<ProductPtr> products{product("Drinks"), product("Food")};
        QTEST(averageSaleText(homeFigures(products, orders).averageSale), "expected");
        // The same from the figures the packed list keeps.
        QTEST(averageSaleText(homeFigures(products, PackedOrders(orders)).averageSale), "expected");
    }

    void unitsSoldCountTheItemsOfTheDaysOrders() {
        // Makes one sale with an item for each quantity given. Quantities are texts and may be
        // missing, so a nullopt stands for an item that has none.
        const auto sale = [](const QString& when, const QList<std::optional<QString>>& quantities) {
            OrderPtr sold = order("o", when);
            for (const std::optional<QString>& quantity : quantities) {
                sold->products << OrderItem{QStringLiteral("p"), quantity};
            }
            return sold;
        };
        // For 15 May the units are 3 + (1 + 1) + 2 = 7: the item without a quantity and the one
        // reading "x" add nothing. The sales one millisecond before the day and exactly at the
        // next midnight lie just outside it.
        const QList<OrderPtr> orders{
            sale("2024-05-15 09:00:00.000", {"3"}),
            sale("2024-05-15 18:30:00.000", {"1", "1"}),
            sale("2024-05-14 23:59:59.999", {"7"}),
            sale("2024-05-16 00:00:00.000", {"9"}),
            sale("2024-05-15 12:00:00.000", {std::nullopt, "x", "2"}),
        };
        QCOMPARE(unitsSoldOn(orders, QDate(2024, 5, 15)), 7);
        QCOMPARE(unitsSoldOn(orders, QDate(2024, 5, 13)), 0);
        const PackedOrders packed(orders);
        QCOMPARE(unitsSoldOn(packed, QDate(2024, 5, 15)), 7);
        // The 7 here is the single late sale of 14 May, not the sum of the day after.
        QCOMPARE(unitsSoldOn(packed, QDate(2024, 5, 14)), 7);
        QCOMPARE(unitsSoldOn(packed, QDate(2024, 5, 13)), 0);
    }

    // Returns come off the average of the sales they belong to, and off the units of the day
    // they were taken (whatever day their sale was), which may fall below zero.
    void returnsAreNettedFromTheAverageAndTheDaysUnits() {
        // The id is set on the order because the returns below name their sale by it.
        const auto sale = [](const char* id, const QString& when, double total, const char* units) {
            OrderPtr sold = order(QString::fromLatin1(id), when, total);
            sold->id = QString::fromLatin1(id);
            sold->products << OrderItem{QStringLiteral("p"), QString::fromLatin1(units)};
            return sold;
        };
        const QList<OrderPtr> orders{sale("a", "2024-05-14 17:00:00.000", 30, "4"),
                                     sale("b", "2024-05-15 09:00:00.000", 20, "3")};
        // Each return gives the sale it belongs to, when it was taken, the units brought back and
        // the amount paid back.
        const QList<ReturnPtr> returns{
            takenReturn("a", "2024-05-15 10:00:00.000", 2, "15"),
            takenReturn("b", "2024-05-15 11:00:00.000", 1, "5"),
            takenReturn("b", "2024-05-16 08:00:00.000", 2, "10"),
            takenReturn("not-listed", "2024-05-15 12:00:00.000", 1, "100")};
        // (30 + 20 - 15 - 5 - 10) / 2; the return of a sale not listed does not count.
        QCOMPARE(averageSaleText(homeFigures({}, orders, returns).averageSale),
                 QStringLiteral("K10.00"));
        // Returns lower the average but leave the number of sales alone, which is also why the sum
        // above is still divided by 2.
        QCOMPARE(homeFigures({}, orders, returns).totalSales, 2);
        // Sale b sold 3 units that day. The last 1 taken off belongs to the sale that is not
        // listed: it counts here, though it does not count in the average.
        QCOMPARE(unitsSoldOn(orders, QDate(2024, 5, 15), returns), 3 - 2 - 1 - 1);
        // Nothing was sold on 16 May, so the 2 units returned leave a negative figure instead of
        // stopping at zero.
        QCOMPARE(unitsSoldOn(orders, QDate(2024, 5, 16), returns), -2);
        // Sale a keeps its 4 units on 14 May, since its return was taken a day later.
        QCOMPARE(unitsSoldOn(orders, QDate(2024, 5, 14), returns), 4);
        // The same from the figures the packed orders keep.
        const PackedOrders packed(orders);
        QCOMPARE(averageSaleText(homeFigures({}, packed, returns).averageSale),
                 QStringLiteral("K10.00"));
        QCOMPARE(unitsSoldOn(packed, QDate(2024, 5, 15), returns), 3 - 2 - 1 - 1);
        QCOMPARE(unitsSoldOn(packed, QDate(2024, 5, 16), returns), -2);
    }

    void countsCategoriesByExactTextAndOnlineProducts() {
        const QList<ProductPtr> products{product(QStringLiteral("Drinks"), true),
                                         product(QStringLiteral("drinks")),
                                         product(QStringLiteral("Drinks"), true)};
        const HomeFigures figures = homeFigures(products, QList<OrderPtr>{});
        QCOMPARE(figures.stockedProducts, 3);
        // "Drinks" and "drinks" differ in case and count as two categories, while the second
        // "Drinks" adds none.
        QCOMPARE(figures.productCategories, 2);
        QCOMPARE(figures.listedOnline, 2);
    }

    void customersCountOnlyOrdersThatNameOne() {
        const QString when = QStringLiteral("2024-05-01 10:00:00.000");
        const QList<OrderPtr> ownSales{order("a", when), order("b", when)};
        // A sale without a customer name is still a sale: no customers here, but two sales on the
        // next line.
        QCOMPARE(homeFigures({}, ownSales).customers, 0);
        QCOMPARE(homeFigures({}, ownSales).totalSales, 2);

        const QList<OrderPtr> mixed{order("a", when), order("b", when, 5, QStringLiteral("Ann"))};
        QCOMPARE(homeFigures({}, mixed).customers, 1);
        QCOMPARE(homeFigures({}, PackedOrders(mixed)).customers, 1);
        QCOMPARE(homeFigures({}, PackedOrders(mixed)).totalSales, 2);
    }

    void storeLocationAndContactTexts() {
        StoreModel store;
        store.area = QStringLiteral("Kabulonga");
        store.district = QStringLiteral("Lusaka");
        store.province = QStringLiteral("Lusaka");
        store.email = QStringLiteral("shop@example.com");
        store.phone = QStringLiteral("+260971234567");
        // District and province are the same word here and both are kept.
        QCOMPARE(storeLocationText(store), QStringLiteral("Kabulonga, Lusaka, Lusaka"));
        QCOMPARE(storeContactLines(store), (QStringList{"shop@example.com,", "+260971234567,"}));
    }
};

QTEST_GUILESS_MAIN(TestHomeFigures)
#include "test_home_figures.moc"
