/*
 * Checks the footer line that tells how many units were sold on the current day, with the clock
 * fixed at noon on 15 May 2024. Orders go in through the page fixture and the footer's text is
 * read back; the same footer object has to follow each later change. One test also puts a returns
 * book over a temporary database, where a return must be saved and the book reloaded before it can
 * lower the figure.
 */
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "components/sale_footer.h"
#include "overview_fixtures.h"
#include "page_fixture.h"
#include "returns/returns_book.h"
#include "storage/local_database.h"

namespace {
// Each quantity becomes a line of its own, so {"2", "1"} makes one order of two lines and three
// units. The sales share the order id "o" and the product id "p"; the time and the quantities tell
// them apart.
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
        // At 11:59 this sale lies one minute before the fixed noon. Its 2 units join the 3 of the
        // morning, while yesterday's 4 stay out.
        fixture.setOrders({yesterday, first, sale("2024-05-15 11:59:00.000", {"2"})});
        QCOMPARE(footer.soldToday()->text(), QStringLiteral("  5 items sold today"));
    }

    // A return taken today, once the returns book holds it, comes off today's units.
    void footerFollowsTheReturnsBook() {
        PageFixture fixture(QDateTime(QDate(2024, 5, 15), QTime(12, 0)));
        QTemporaryDir folder;
        LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
        // The reference is to the book the registry holds, so the reload below acts on that one.
        ReturnsBook& book = fixture.scope.registry().put(std::make_shared<ReturnsBook>(database));
        fixture.setOrders(
            {sale("2024-05-14 17:00:00.000", {"4"}), sale("2024-05-15 09:00:00.000", {"3"})});
        SaleFooter footer(Registry::get<Clock>());
        QCOMPARE(footer.soldToday()->text(), QStringLiteral("  3 items sold today"));

        const auto text = [](const QString& value) { return FirestoreValue::string(value); };
        QueuedSale refund;
        refund.orderId = QStringLiteral("r1");
        refund.savedAt = QStringLiteral("2024-05-15 11:00:00.000");
        const FirestoreFields line{{QStringLiteral("productId"), text(QStringLiteral("p"))},
                                   {QStringLiteral("qty"), text(QStringLiteral("2"))}};
        refund.order = {
            {QStringLiteral("orderId"), text(QStringLiteral("o"))},
            {QStringLiteral("datetime"), text(refund.savedAt)},
            {QStringLiteral("products"), FirestoreValue::array({FirestoreValue::map(line)})},
            {QStringLiteral("subtotal"), text(QStringLiteral("8.0"))},
            {QStringLiteral("tax"), text(QStringLiteral("0.0"))},
            {QStringLiteral("total"), text(QStringLiteral("8.0"))}};
        database.saveReturn(refund);
        book.reload();
        // Three units sold today less two returned leave 1, which also turns the wording to the
        // singular.
        QCOMPARE(footer.soldToday()->text(), QStringLiteral("  1 item sold today"));
    }

    void oneUnitIsOneItem() {
        QCOMPARE(soldTodayText(1), QStringLiteral("  1 item sold today"));
        QCOMPARE(soldTodayText(12), QStringLiteral("  12 items sold today"));
    }
};

QTEST_MAIN(TestSoldToday)
#include "test_sold_today.moc"
