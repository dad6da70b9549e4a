// A void of the last sale (its window, its till, a sale partly returned) and the receipt a
// return prints.
#include <QtTest>

#include "checkout/sale_return.h"
#include "printing/preview/escpos_document.h"
#include "printing/return_receipt.h"

namespace {
OrderModel twoLineSale() {
    OrderModel sale;
    sale.id = QStringLiteral("3F2AT000000000000009");
    sale.orderNo = QStringLiteral("ORD-20260501100000");
    OrderItem bread;
    bread.productId = QStringLiteral("bread");
    bread.quantity = QStringLiteral("2");
    bread.name = QStringLiteral("Bread");
    bread.price = Money::parse(QStringLiteral("6.0"));
    bread.tax = Money();
    OrderItem milk = bread;
    milk.productId = QStringLiteral("milk");
    milk.quantity = QStringLiteral("1");
    milk.name = QStringLiteral("Milk");
    milk.price = Money::parse(QStringLiteral("5.5"));
    sale.products = {bread, milk};
    return sale;
}

const ReturnContext kContext{QStringLiteral("3F2AR000000000000001"),
                             QStringLiteral("2026-05-01 10:04:00.000"), QStringLiteral("u1"),
                             QStringLiteral("s1")};

// Each printed line's text, its blanks trimmed.
QStringList printedLines(const QByteArray& bytes) {
    QStringList lines;
    for (const preview::Block& block : preview::readEscPos(bytes).blocks) {
        QString text;
        for (const preview::Segment& segment : block.segments) {
            text += segment.text + QLatin1Char(' ');
        }
        lines.append(text.simplified());
    }
    return lines;
}
}  // namespace

class TestSaleReturn : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Within ten minutes on the till that made it, the whole sale comes back to stock with
    // reason "Void"; otherwise it is refused and nothing is planned.
    void aVoidTakesTheWholeSaleWithinItsWindow_data() {
        QTest::addColumn<int>("secondsAfter");
        QTest::addColumn<bool>("madeHere");
        QTest::addColumn<int>("returnedBefore");
        QTest::addColumn<bool>("taken");
        QTest::newRow("at once") << 0 << true << 0 << true;
        QTest::newRow("at ten minutes") << 600 << true << 0 << true;
        QTest::newRow("just after") << 601 << true << 0 << false;
        QTest::newRow("clock behind the sale") << -5 << true << 0 << false;
        QTest::newRow("another till's sale") << 60 << false << 0 << false;
        QTest::newRow("partly returned") << 60 << true << 1 << false;
    }
    void aVoidTakesTheWholeSaleWithinItsWindow() {
        QFETCH(int, secondsAfter);
        QFETCH(bool, madeHere);
        QFETCH(int, returnedBefore);
        QFETCH(bool, taken);
        const OrderModel sale = twoLineSale();
        QList<ReturnableLine> lines = returnableLines(sale, {}, {});
        lines[1].returnedBefore = returnedBefore;
        const QDateTime soldAt(QDate(2026, 5, 1), QTime(10, 0));
        const PlannedReturn planned =
            planVoid(sale, lines, soldAt, soldAt.addSecs(secondsAfter), madeHere, kContext);
        QCOMPARE(planned.ok(), taken);
        if (!taken) {
            QVERIFY(planned.entry.order.isEmpty());
            return;
        }
        QCOMPARE(planned.payBack, *Money::parse(QStringLiteral("17.5")));
        QCOMPARE(planned.entry.order.value(QStringLiteral("reason")).toString(), kVoidReason);
        QCOMPARE(planned.entry.decrements.size(), 2);
        QCOMPARE(planned.entry.decrements[0].units, qint64(-2));
        QCOMPARE(planned.entry.decrements[1].units, qint64(-1));
    }

    // The return receipt says what came back and what was paid; a reprint says "COPY".
    void theReturnReceiptShowsTheLinesAndWhatWasPaidBack() {
        const OrderModel sale = twoLineSale();
        const PlannedReturn planned =
            planReturn(sale, returnableLines(sale, {}, {}), {{1, true}, {1, false}},
                       QStringLiteral("Damaged"), kContext);
        QVERIFY(planned.ok());
        StoreModel store;
        store.name = QStringLiteral("Corner Shop");
        UserModel cashier;
        cashier.displayName = QStringLiteral("Mary");
        const QStringList original =
            printedLines(buildReturnReceipt(planned.entry.order, store, cashier).bytes);
        for (const char* expected : {"CORNER SHOP", "RETURN", "Sale: ORD-20260501100000",
                                     "PAID BACK K11.50", "Reason: Damaged", "Cashier: Mary"}) {
            QVERIFY2(original.contains(QString::fromLatin1(expected)), expected);
        }
        QVERIFY(original.contains(QStringLiteral("Bread 1 K6.00")));
        QVERIFY(original.contains(QStringLiteral("Milk 1 K5.50")));
        QVERIFY(!original.contains(QStringLiteral("COPY")));
        const QStringList copy = printedLines(
            buildReturnReceipt(planned.entry.order, store, cashier, ReceiptKind::Copy).bytes);
        QVERIFY(copy.contains(QStringLiteral("COPY")));
    }
};

QTEST_GUILESS_MAIN(TestSaleReturn)
#include "test_sale_return.moc"
