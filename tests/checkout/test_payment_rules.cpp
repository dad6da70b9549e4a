// The pure rules behind the payment dialog and the order: reading the cash, the order
// number and document, client-made document ids and the retry backoff.
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "checkout/cash_amount.h"
#include "checkout/document_id.h"
#include "checkout/order_document.h"
#include "checkout/order_fields.h"
#include "checkout/order_numbers.h"
#include "cloud/retry_backoff.h"
#include "controllers/orders_controller.h"
#include "models/till_code.h"
#include "money_testing.h"
#include "preferences/local_preferences.h"

// Checks the value rules between a typed cash amount and a finished order, using literal inputs
// and no window. For the table-driven checks Qt first runs the function whose name ends in _data,
// then calls its partner once per row, so each column's name and type must match the QFETCH that
// reads it. Random bytes, jitter and the time of sale are passed in where an exact result is
// expected; where the real generator runs, shape and uniqueness are checked instead. The
// order-number check is the one that builds up state: a preferences file per till and one
// OrdersController shared by them.
class PaymentRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cashReadsAsNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "30" << true << 30.0;
        QTest::newRow("decimal") << "28.36" << true << 28.36;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("blanks around") << " 12 " << true << 12.0;
        // Reading and accepting are separate steps: "-3" reads as a number here, while the
        // split-payment check reports negative cash as a problem of its own.
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("exponent") << "1e2" << true << 100.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        // The whole text has to read. Taking the leading 30 would turn a typing slip into a
        // payment.
        QTest::newRow("digits then letters") << "30abc" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        // A comma is refused rather than taken as a decimal point or a thousands mark, so "1,5"
        // becomes neither 1.5 nor 15.
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("not a number") << "NaN" << false << 0.0;
        QTest::newRow("infinity") << "Infinity" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
    }
    void cashReadsAsNumber() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        const auto amount = readCashAmount(text);
        QCOMPARE(amount.has_value(), reads);
        // Rows that must not read carry 0.0 as a filler, and an empty result must not be
        // dereferenced.
        if (reads) {
            QCOMPARE(*amount, kwacha(value));
        }
    }

    void confirmationRule_data() {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<double>("change");
        QTest::addColumn<bool>("confirmable");
        QTest::newRow("exact") << "10" << 0.0 << true;
        QTest::newRow("half short") << "10" << -0.5 << true;
        // The bound is strict: a change of -0.5 still confirms, while -1.0, a shortfall of exactly
        // one, does not.
        QTest::newRow("one short") << "9" << -1.0 << false;
        QTest::newRow("more than one short") << "5" << -5.0 << false;
        // The change of 0.0 would pass on its own, as in the "exact" row, so the refusal has to
        // come from the text.
        QTest::newRow("empty") << "" << 0.0 << false;
        // The change keeps its last value when letters are typed; the text decides.
        QTest::newRow("letters after a valid entry") << "30x" << 1.64 << false;
    }
    void confirmationRule() {
        QFETCH(QString, cash);
        QFETCH(double, change);
        QFETCH(bool, confirmable);
        QCOMPARE(cashConfirmable(cash, kwacha(change)), confirmable);
    }

    void quickCashIsExactThenTheNextNotes_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("amounts");
        // The rows fit one rule: the exact total, then the next multiple of 50, of 100 and of 200
        // strictly above it, with repeats listed once.
        QTest::newRow("small") << "32.35" << QStringList{"32.35", "50.0", "100.0", "200.0"};
        QTest::newRow("a whole note is not above itself")
            << "50.0" << QStringList{"50.0", "100.0", "200.0"};
        // The next 50 above 120.5 is 150, and the next 100 and the next 200 are both 200, which
        // appears once.
        QTest::newRow("one note covers two") << "120.5" << QStringList{"120.5", "150.0", "200.0"};
        // Multiples go on past the largest note: 9 × 50 = 450, 5 × 100 = 500 and 3 × 200 = 600.
        QTest::newRow("above the largest note")
            << "430.0" << QStringList{"430.0", "450.0", "500.0", "600.0"};
        QTest::newRow("nothing due") << "0.0" << QStringList{"0.0", "50.0", "100.0", "200.0"};
    }
    void quickCashIsExactThenTheNextNotes() {
        QFETCH(QString, total);
        QStringList amounts;
        // The row's total is dereferenced unchecked, so it must be a valid amount. Texts are
        // compared, not values: an expected "50" would fail against "50.0".
        for (const Money& amount : quickCashAmounts(*Money::parse(total)))
            amounts << amount.text();
        QTEST(amounts, "amounts");
    }

    void documentIdsLookLikeTheSdks() {
        const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9]{20}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = generateDocumentId();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        // With 62 possible characters in 20 places, a repeat among 200 ids means a broken
        // generator, not bad luck.
        QCOMPARE(seen.size(), 200);
    }

    void documentIdDropsBytesThatWouldBias() {
        // 248..255 are dropped; 0 -> 'A', 61 -> '9', 62 -> 'A' again, 247 -> 247 % 62 = 61.
        QList<quint8> bytes{248, 255, 0, 61, 62, 247};
        // The filler makes 40 bytes, more than the 22 drawn, so the index below stays inside the
        // list.
        while (bytes.size() < 40) {
            bytes.append(25);  // 'Z'
        }
        qsizetype next = 0;
        const QString id = generateDocumentId([&] { return bytes[next++]; });
        QCOMPARE(id, QStringLiteral("A9A9ZZZZZZZZZZZZZZZZ"));
        // 20 bytes kept and 2 dropped: the generator draws one byte at a time and none beyond the
        // last character.
        QCOMPARE(next, 22);
    }

    void backoffGrowsByHalfWithJitter() {
        double unit = 0.5;  // no jitter
        // The lambda holds unit by reference, so changing it later alters the jitter of this same
        // backoff.
        RetryBackoff backoff({}, [&] { return unit; });
        QCOMPARE(backoff.nextDelay().count(), 1000);
        QCOMPARE(backoff.nextDelay().count(), 1500);
        QCOMPARE(backoff.nextDelay().count(), 2250);
        unit = 0.0;  // the shortest wait: half of the base
        // The unjittered delay is now 3375, and half of it, 1687.5, rounds to 1688.
        QCOMPARE(backoff.nextDelay().count(), 1688);
        unit = 0.999999;  // the longest: one and a half times
        // The short wait before did not slow the growth: the base is 3375 × 1.5 = 5062.5, and
        // about 1.5 times that is 7594.
        QCOMPARE(backoff.nextDelay().count(), 7594);

        RetryBackoff capped({}, [] { return 0.5; });
        qint64 last = 0;
        // Without a cap the eleventh delay would be 57665 and the twelfth 86498, so 30 calls end
        // well past the limit.
        for (int i = 0; i < 30; ++i) {
            last = capped.nextDelay().count();
        }
        QCOMPARE(last, 60000);
    }

    void orderNumberIsFourteenDigitsOfLocalTime() {
        // The 999 milliseconds are cut off, not rounded up to second 08, and single digits are
        // padded with a zero.
        const QDateTime at(QDate(2024, 5, 1), QTime(9, 3, 7, 999));
        QCOMPARE(orderNumberAt(at), QStringLiteral("ORD-20240501090307"));
    }

    // One till never gives two sales the same number, however fast they come; a sale in a
    // used second takes the next free one. Across tills, number and till code find one sale.
    void orderNumbersAreUniquePerTill() {
        QTemporaryDir config;
        OrdersController orders;
        // All 100 sales fall between 11:49:11.500 and 11:49:11.599, one clock second, so the
        // numbers have to run ahead of the clock.
        const QDateTime now(QDate(2027, 1, 4), QTime(11, 49, 11, 500));
        QSet<QString> numberAndTill;
        for (int till = 0; till < 8; ++till) {
            LocalPreferences preferences(config.filePath(QString::number(till)));
            // The till code is the first four characters of this id in capitals, 3a0b... giving
            // 3A0B, so the leading digit tells the eight tills apart.
            preferences.write(LocalPreferences::kDeviceId,
                              QStringLiteral("%1a0b7c3-1111-4222-8333-444455556666").arg(till));
            OrderNumbers numbers(preferences, orders);
            QSet<QString> ofThisTill;
            QString previous;
            for (int sale = 0; sale < 100; ++sale) {
                const QString number = numbers.next(now.addMSecs(sale));  // a burst
                QVERIFY(
                    QRegularExpression(QStringLiteral("^ORD-\\d{14}$")).match(number).hasMatch());
                // The digits are zero-padded and of fixed width, so text order is time order.
                QVERIFY(number > previous);
                previous = number;
                ofThisTill.insert(number);
                numberAndTill.insert(number + QLatin1Char(' ') + numbers.tillCode());
            }
            QCOMPARE(ofThisTill.size(), 100);
            QCOMPARE(numbers.tillCode(), QStringLiteral("%1A0B").arg(till));
            OrderModel order;
            order.id = numbers.newOrderId();
            QCOMPARE(order.id.size(), 20);
            // The order has nothing but its id filled in, so the till code must be readable from
            // the id alone.
            QCOMPARE(till_code::ofOrder(order), numbers.tillCode());
        }
        QCOMPARE(numberAndTill.size(), 800);

        // A new start goes on after the numbers this till already gave.
        LocalPreferences preferences(config.filePath(QStringLiteral("restart")));
        preferences.write(LocalPreferences::kDeviceId,
                          QStringLiteral("3f2a0000-0000-4000-8000-000000000000"));
        auto given = std::make_shared<OrderModel>();
        // The id begins with this till's code, which marks the sale as its own; the filler brings
        // it to 20 characters.
        given->id = QStringLiteral("3F2AT") + QString(15, QLatin1Char('x'));
        given->orderNo = QStringLiteral("ORD-20270104115000");
        auto otherTill = std::make_shared<OrderModel>();
        otherTill->id = QStringLiteral("9999T") + QString(15, QLatin1Char('x'));
        otherTill->orderNo = QStringLiteral("ORD-20270104120000");
        orders.orders.set({given, otherTill});
        OrderNumbers restarted(preferences, orders);
        // The clock says 11:49:11, but this till already gave 11:50:00, so the next is 11:50:01.
        // The other till's 12:00:00 does not count.
        QCOMPARE(restarted.next(now), QStringLiteral("ORD-20270104115001"));
    }

    void orderDocumentAndReceiptRecord() {
        auto a = std::make_shared<ProductModel>();
        a->productId = QStringLiteral("A");
        auto b = std::make_shared<ProductModel>();
        b->productId = QStringLiteral("B");
        // 2 × 25 + 1 × 25 = 75, and 100 in cash leaves 25, so cart and payment agree.
        const QList<CartItemPtr> cart{
            std::make_shared<CartItemModel>(CartItemModel{a, 2, kwacha(25), Money(), QString()}),
            std::make_shared<CartItemModel>(CartItemModel{b, 1, kwacha(25), Money(), QString()})};
        const Payment payment{QStringLiteral("100"), QStringLiteral("25.0"), kwacha(75), Money(),
                              kwacha(75)};
        const OrderDocument document =
            buildOrderDocument(QStringLiteral("ORD-1"), cart, payment, QStringLiteral("u1"),
                               QStringLiteral("s1"), QStringLiteral("2024-05-01 10:00:00.000"));
        QCOMPARE(document.lines.size(), 2);
        QCOMPARE(document.lines[0].productId, QStringLiteral("A"));
        QCOMPARE(document.lines[0].quantity, 2);
        QCOMPARE(lineFields(document.lines[0]).value(QStringLiteral("price")).toString(),
                 QStringLiteral("25.0"));
        QCOMPARE(document.quantity, QStringLiteral("2"));  // lines, not units
        QCOMPARE(document.total, QStringLiteral("75.0"));
        QCOMPARE(document.tax, QStringLiteral("0.0"));
        // The cash stays as typed, "100", while the total is written in the form of Money's text,
        // "75.0".
        QCOMPARE(document.cash, QStringLiteral("100"));
        QCOMPARE(document.change, QStringLiteral("25.0"));
        QCOMPARE(document.customer, QString());

        const OrderPtr receipt = receiptRecord(document, QStringLiteral("2024-05-01 10:00:01.5"));
        QCOMPARE(receipt->orderNo, QStringLiteral("ORD-1"));
        QCOMPARE(receipt->products.size(), 2);
        QCOMPARE(receipt->products[1].productId, QStringLiteral("B"));
        // The quantity is a number in the document's lines but text in the record.
        QCOMPARE(receipt->products[1].quantity, QStringLiteral("1"));
        QCOMPARE(receipt->cash, kwacha(100));
        QCOMPARE(receipt->change, kwacha(25));
        QCOMPARE(receipt->total, kwacha(75));
        // The time is the one passed to receiptRecord, not the document's 10:00:00.000.
        QCOMPARE(receipt->datetime, QStringLiteral("2024-05-01 10:00:01.5"));
        QCOMPARE(receipt->user, QStringLiteral("u1"));
    }
};

// No GUI application is created, so a widget cannot be built in these checks.
QTEST_GUILESS_MAIN(PaymentRulesTest)
#include "test_payment_rules.moc"
