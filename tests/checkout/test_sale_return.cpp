// A void of the last sale (its window, its till, a sale partly returned) and the receipt a
// return prints.
#include <QtTest>

#include "checkout/sale_return.h"
#include "printing/preview/escpos_document.h"
#include "printing/return_receipt.h"
#include "return_desk_fixture.h"

namespace {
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
    // The desk keeps a return before it is queued, counts it against the sale's lines from
    // then on, and keeps nothing of a refused one.
    void theDeskKeepsAndQueuesAReturn() {
        Desk till;
        const OrderModel sale = twoLineSale();
        const PlannedReturn refused =
            till.desk.take(sale, {{3, true}, {0, true}}, QStringLiteral("Damaged"));
        QVERIFY(!refused.ok());
        QVERIFY(till.database.returnsOf(sale.id).empty());
        const PlannedReturn taken =
            till.desk.take(sale, {{1, true}, {0, true}}, QStringLiteral("Wrong item"));
        QVERIFY2(taken.ok(), qPrintable(taken.error));
        QCOMPARE(till.database.saleState(taken.entry.orderId), QueuedSale::State::Waiting);
        QCOMPARE(till.status.unsentCount(), 1);
        QCOMPARE(till.desk.linesOf(sale)[0].returnable(), qint64(1));
    }

    // "Void last sale" takes this till's last sale back whole, once, within ten minutes; its
    // plan alone keeps nothing.
    void theDeskVoidsTheLastSaleOnce() {
        Desk till;
        QVERIFY(!till.desk.voidLastSale().ok());  // no sale yet
        till.sell();
        till.clock.advance(std::chrono::minutes(11));
        QVERIFY(!till.desk.voidLastSale().ok());
        till.clock.advance(std::chrono::minutes(-2));
        // Planned alone (to ask the cashier), nothing is kept.
        QVERIFY(till.desk.planVoidOfLastSale().ok());
        QVERIFY(till.database.returnsOf(twoLineSale().id).empty());
        const PlannedReturn voided = till.desk.voidLastSale();
        QVERIFY2(voided.ok(), qPrintable(voided.error));
        QCOMPARE(voided.payBack, *Money::parse(QStringLiteral("17.5")));
        QVERIFY(!till.desk.voidLastSale().ok());
        QCOMPARE(till.database.returnsOf(twoLineSale().id).size(), size_t(1));
    }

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

    // A discount on the whole cart is shared over what comes back: all of it pays back
    // exactly the sale's total.
    void aCartDiscountIsSharedOverTheReturn_data() {
        QTest::addColumn<int>("bread");
        QTest::addColumn<int>("milk");
        QTest::addColumn<QString>("payBack");
        QTest::newRow("one loaf") << 1 << 0 << "5.4";      // 6.0 × 15.75 / 17.5
        QTest::newRow("the milk") << 0 << 1 << "4.95";     // 5.5 × 15.75 / 17.5
        QTest::newRow("everything") << 2 << 1 << "15.75";  // the sale's total
    }
    void aCartDiscountIsSharedOverTheReturn() {
        QFETCH(int, bread);
        QFETCH(int, milk);
        QFETCH(QString, payBack);
        OrderModel sale = twoLineSale();
        sale.discount = *Money::parse(QStringLiteral("1.75"));
        sale.subtotal = *Money::parse(QStringLiteral("15.75"));
        sale.total = sale.subtotal;
        const PlannedReturn planned =
            planReturn(sale, returnableLines(sale, {}, {}), {{bread, true}, {milk, true}},
                       QStringLiteral("Changed mind"), kContext);
        QVERIFY(planned.ok());
        QCOMPARE(planned.payBack, *Money::parse(payBack));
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
