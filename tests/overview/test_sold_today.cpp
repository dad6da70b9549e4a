#include <QLabel>
#include <QTest>

#include "components/sale_footer.h"
#include "overview_fixtures.h"
#include "page_fixture.h"

namespace {
OrderPtr sale(const QString& when, const QStringList& quantities) {
    OrderPtr sold = fixtures::order(QStringLiteral("o"), when);
    for (const QString& quantity : quantities) {
        sold->products << OrderItem{QStringLiteral("p"), quantity};
    }
    return sold;
}
}  // namespace

class TestSoldToday : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void footerCountsTodaysUnitsAfterEachSale() {
        PageFixture fixture(QDateTime(QDate(2024, 5, 15), QTime(12, 0)));
        const OrderPtr yesterday = sale("2024-05-14 17:00:00.000", {"4"});
        fixture.setOrders({yesterday});
        SaleFooter footer(Registry::get<Clock>());
        QCOMPARE(footer.soldToday()->text(), QStringLiteral("  0 items sold today"));

        const OrderPtr first = sale("2024-05-15 09:00:00.000", {"2", "1"});
        fixture.setOrders({yesterday, first});
        QCOMPARE(footer.soldToday()->text(), QStringLiteral("  3 items sold today"));
        fixture.setOrders({yesterday, first, sale("2024-05-15 11:59:00.000", {"2"})});
        QCOMPARE(footer.soldToday()->text(), QStringLiteral("  5 items sold today"));
    }

    void oneUnitIsOneItem() {
        QCOMPARE(soldTodayText(1), QStringLiteral("  1 item sold today"));
        QCOMPARE(soldTodayText(12), QStringLiteral("  12 items sold today"));
    }
};

QTEST_MAIN(TestSoldToday)
#include "test_sold_today.moc"
