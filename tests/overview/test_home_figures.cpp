#include <QTest>

#include "overview/home_figures.h"
#include "overview_fixtures.h"

using fixtures::order;
using fixtures::product;

class TestHomeFigures : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void noDataGivesZeroEverywhere() {
        const HomeFigures figures = homeFigures({}, {});
        QCOMPARE(figures.stockedProducts, 0);
        QCOMPARE(figures.totalSales, 0);
        QCOMPARE(figures.averageSales, 0);
        QCOMPARE(figures.customers, 0);
        QCOMPARE(figures.productCategories, 0);
        QCOMPARE(figures.listedOnline, 0);
    }

    void averageSalesHalvesTheProductCountTowardZero_data() {
        QTest::addColumn<int>("products");
        QTest::addColumn<int>("expected");
        QTest::newRow("one") << 1 << 0;
        QTest::newRow("seven") << 7 << 3;
        QTest::newRow("eight") << 8 << 4;
    }
    void averageSalesHalvesTheProductCountTowardZero() {
        QFETCH(int, products);
        QFETCH(int, expected);
        QList<ProductPtr> list;
        for (int i = 0; i < products; ++i) {
            list << product(QStringLiteral("Drinks"));
        }
        QCOMPARE(homeFigures(list, {}).averageSales, expected);
    }

    void countsCategoriesByExactTextAndOnlineProducts() {
        const QList<ProductPtr> products{product(QStringLiteral("Drinks"), true),
                                         product(QStringLiteral("drinks")),
                                         product(QStringLiteral("Drinks"), true)};
        const HomeFigures figures = homeFigures(products, {});
        QCOMPARE(figures.stockedProducts, 3);
        QCOMPARE(figures.productCategories, 2);
        QCOMPARE(figures.listedOnline, 2);
    }

    void customersCountOnlyOrdersThatNameOne() {
        const QString when = QStringLiteral("2024-05-01 10:00:00.000");
        const QList<OrderPtr> ownSales{order("a", when), order("b", when)};
        QCOMPARE(homeFigures({}, ownSales).customers, 0);
        QCOMPARE(homeFigures({}, ownSales).totalSales, 2);

        const QList<OrderPtr> mixed{order("a", when), order("b", when, 5, QStringLiteral("Ann"))};
        QCOMPARE(homeFigures({}, mixed).customers, 1);
    }

    void storeLocationAndContactTexts() {
        StoreModel store;
        store.area = QStringLiteral("Kabulonga");
        store.district = QStringLiteral("Lusaka");
        store.province = QStringLiteral("Lusaka");
        store.email = QStringLiteral("shop@example.com");
        store.phone = QStringLiteral("+260971234567");
        QCOMPARE(storeLocationText(store), QStringLiteral("Kabulonga, Lusaka, Lusaka"));
        QCOMPARE(storeContactLines(store), (QStringList{"shop@example.com,", "+260971234567,"}));
    }
};

QTEST_GUILESS_MAIN(TestHomeFigures)
#include "test_home_figures.moc"
