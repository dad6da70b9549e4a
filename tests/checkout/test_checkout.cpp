// A confirmed payment against the emulator: the order document, the receipt, the stock and
// the cart, and what happens when the network, the printer or the cashier misbehave.
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include "checkout/order_fields.h"
#include "checkout_fixture.h"
#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "controllers/text_editing_controller.h"
#include "emulator_seed.h"
#include "helpers/date_time_text.h"
#include "helpers/methods.h"
#include "money_testing.h"
#include "run_task.h"
#include "test_environment.h"

namespace {
QString text(const FirestoreDocument& document, const QString& field) {
    const FirestoreValue* value = document.field(field);
    return value && value->isString() ? value->toString() : QStringLiteral("(not a string)");
}

QList<CartItemPtr>& cart() {
    return Registry::get<CartController>().cartItems.ref();
}

// A client of the same project that cannot reach the database (nothing listens there).
std::shared_ptr<FirestoreClient> unreachableClient(const QString& projectId) {
    FirestoreConfig config;
    config.projectId = projectId;
    config.emulatorHost = QStringLiteral("127.0.0.1:1");
    return std::make_shared<FirestoreClient>(config);
}
}  // namespace

class CheckoutTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { REQUIRE_EMULATOR(); }

    void aSaleWritesOneOrderAndLowersTheStock() {
        SaleConsoleCapture console;
        CheckoutFixture till(QStringLiteral("sale"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        const ProductPtr b = till.addProduct(QStringLiteral("B"), QStringLiteral("5"));
        till.addLine(a, 2, 25.0);
        till.addLine(b, 1, 25.0);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("100")));

        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(1));
        const FirestoreDocument& order = orders.front();
        QCOMPARE(order.id, session->attempt().orderId);
        QCOMPARE(text(order, QStringLiteral("orderNo")), QStringLiteral("ORD-20240501140327"));
        QCOMPARE(text(order, QStringLiteral("datetime")),
                 QStringLiteral("2024-05-01 14:03:27.123"));
        QCOMPARE(text(order, QStringLiteral("quantity")), QStringLiteral("2"));
        QCOMPARE(text(order, QStringLiteral("total")), QStringLiteral("75.0"));
        QCOMPARE(text(order, QStringLiteral("subtotal")), QStringLiteral("75.0"));
        QCOMPARE(text(order, QStringLiteral("tax")), QStringLiteral("0.0"));
        QCOMPARE(text(order, QStringLiteral("cash")), QStringLiteral("100"));
        QCOMPARE(text(order, QStringLiteral("change")), QStringLiteral("25.0"));
        QCOMPARE(text(order, QStringLiteral("customer")), QString());
        QCOMPARE(text(order, QStringLiteral("user")), QStringLiteral("user-1"));
        QCOMPARE(text(order, QStringLiteral("storeId")), QStringLiteral("store-1"));
        QCOMPARE(order.fields.size(), 12);
        const FirestoreArray& products = order.field(QStringLiteral("products"))->toArray();
        QCOMPARE(products.size(), 2);
        QCOMPARE(products[0].toMap().value(QStringLiteral("productId")).toString(), "A");
        QCOMPARE(products[0].toMap().value(QStringLiteral("qty")).toString(), "2");
        QCOMPARE(products[1].toMap().value(QStringLiteral("productId")).toString(), "B");
        QCOMPARE(products[1].toMap().value(QStringLiteral("qty")).toString(), "1");
        QCOMPARE(products[0].toMap().size(), 2);

        // Stock, stored and local, as decimal texts; the other product fields untouched.
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
        QCOMPARE(till.storedStock(QStringLiteral("B")), QStringLiteral("4"));
        const FirestoreDocument storedA = runTask(till.client().get("product", "A"));
        QCOMPARE(text(storedA, QStringLiteral("stock_quantity")), QStringLiteral("10"));
        QCOMPARE(a->quantity, QStringLiteral("8"));
        QCOMPARE(b->quantity, QStringLiteral("4"));

        QVERIFY(cart().isEmpty());
        QVERIFY(till.navigator().stack.isEmpty());
        QCOMPARE(till.navigator().closeCount, 1);
        QVERIFY(till.printer().calls.isEmpty());  // "receipt" never set
        QVERIFY(till.navigator().notifications.isEmpty());

        // Per line, in cart order: the line, its stock before the sale (twice), its success.
        const QStringList lines = console.lines();
        const qsizetype first = console.indexOf(QStringLiteral("Processing item: A"));
        QVERIFY2(first >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
        const QStringList expected{QStringLiteral("Processing item: A"),
                                   QStringLiteral("10"),
                                   QStringLiteral("10"),
                                   QStringLiteral("Stock reduced successfully for: A"),
                                   QStringLiteral("Processing item: B"),
                                   QStringLiteral("5"),
                                   QStringLiteral("5"),
                                   QStringLiteral("Stock reduced successfully for: B")};
        QCOMPARE(lines.mid(first), expected);
    }

    void negativeChangeAndStockAreStoredAsTexts() {
        // Half a kwacha short, and 3 units sold of a product with 2 in stock.
        CheckoutFixture till(QStringLiteral("negative"));
        const ProductPtr c = till.addProduct(QStringLiteral("C"), QStringLiteral("2"));
        till.addLine(c, 3, 3.5);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("10")));
        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(1));
        QCOMPARE(text(orders.front(), QStringLiteral("total")), QStringLiteral("10.5"));
        QCOMPARE(text(orders.front(), QStringLiteral("change")), QStringLiteral("-0.5"));
        QCOMPARE(till.storedStock(QStringLiteral("C")), QStringLiteral("-1"));
        QCOMPARE(c->quantity, QStringLiteral("-1"));
    }

    void aSaleOnAnotherDeviceIsNotOverwritten() {
        CheckoutFixture till(QStringLiteral("otherdevice"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        // The phone sold 3 since this till downloaded the products.
        emulator::seed(till.client(), QStringLiteral("product"), QStringLiteral("A"),
                       {{QStringLiteral("quantity"), emulator::str(QStringLiteral("7"))}});
        till.addLine(a, 2, 5.0);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("10")));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("5"));
        QCOMPARE(a->quantity, QStringLiteral("5"));
    }

    void printsOnlyWhenReceiptIsOn_data() {
        QTest::addColumn<int>("preference");  // -1 never set, 0 false, 1 true
        QTest::addColumn<int>("printed");
        QTest::newRow("never set") << -1 << 0;
        QTest::newRow("off") << 0 << 0;
        QTest::newRow("on") << 1 << 1;
    }
    void printsOnlyWhenReceiptIsOn() {
        QFETCH(int, preference);
        QFETCH(int, printed);
        CheckoutFixture till(QStringLiteral("print"));
        if (preference >= 0) {
            till.preferences().write(LocalPreferences::kReceipt, preference == 1);
        }
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.addLine(a, 2, 12.5);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("30")));
        const QByteArray receipt = till.printer().printed();
        QCOMPARE(receipt.isEmpty(), !printed);
        if (printed) {
            QVERIFY(receipt.contains("ORD-20240501140327"));
            QVERIFY(receipt.contains("CORNER SHOP"));
        }
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
    }

    void aFailedReceiptStillLowersTheStock() {
        CheckoutFixture till(QStringLiteral("printfail"));
        till.preferences().write(LocalPreferences::kReceipt, true);
        till.printer().failConnect = true;
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.addLine(a, 1, 5.0);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("5")));
        QCOMPARE(till.orders().size(), size_t(1));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("9"));
        QVERIFY(cart().isEmpty());
        QVERIFY(till.navigator().stack.isEmpty());
        QCOMPARE(till.navigator().notifications.size(), 1);
        QCOMPARE(till.navigator().notifications.front().title,
                 QStringLiteral("Receipt not printed"));
    }

    void anOutageBeforeTheAddChangesNothingAndARetryStoresOneOrder() {
        CheckoutFixture till(QStringLiteral("outage"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        const CartItemPtr line = till.addLine(a, 2, 5.0);
        const auto session = till.openPayment();

        till.useClient(unreachableClient(till.projectId()));
        QVERIFY(!CheckoutFixture::pay(*session, QStringLiteral("10")));
        QCOMPARE(till.orders().size(), size_t(0));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("10"));
        QCOMPARE(a->quantity, QStringLiteral("10"));
        QCOMPARE(cart(), QList<CartItemPtr>{line});
        QCOMPARE(till.navigator().stack, QStringList{QStringLiteral("payment")});
        QVERIFY(session->canConfirm());

        // The connection is back; the cashier confirms again a few seconds later.
        till.useClient(nullptr);
        till.clock().advance(std::chrono::seconds(3));
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("10")));
        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(1));
        QCOMPARE(orders.front().id, session->attempt().orderId);
        QCOMPARE(text(orders.front(), QStringLiteral("orderNo")),
                 QStringLiteral("ORD-20240501140327"));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
        QVERIFY(cart().isEmpty());
        QVERIFY(till.navigator().stack.isEmpty());
    }

    void aLostAnswerThenDismissAndReopenStoresTheSaleOnce_data() {
        QTest::addColumn<bool>("cartChanged");
        QTest::newRow("same cart") << false;
        QTest::newRow("changed cart: a new sale") << true;
    }
    void aLostAnswerThenDismissAndReopenStoresTheSaleOnce() {
        QFETCH(bool, cartChanged);
        CheckoutFixture till(QStringLiteral("reopen"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        const CartItemPtr line = till.addLine(a, 2, 5.0);
        auto session = till.openPayment();
        const QString firstId = session->attempt().orderId;

        // The order reaches the database, but its answer never comes back.
        LostAnswers network;
        till.useClient(network.client(till.projectId()));
        QVERIFY(!CheckoutFixture::pay(*session, QStringLiteral("10")));
        QCOMPARE(till.orders().size(), size_t(1));
        QCOMPARE(a->quantity, QStringLiteral("10"));

        // The cashier dismisses the dialog; later, with the network back, opens it again.
        till.dismiss(session);
        till.useClient(nullptr);
        till.clock().advance(std::chrono::seconds(20));
        if (cartChanged) {
            line->quantity = 3;
            Registry::get<CartController>().update();
        }
        session = till.openPayment();
        QCOMPARE(session->attempt().orderId == firstId, !cartChanged);
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("20")));

        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(cartChanged ? 2 : 1));
        QCOMPARE(till.storedStock(QStringLiteral("A")),
                 cartChanged ? QStringLiteral("7") : QStringLiteral("8"));
        if (!cartChanged) {
            QCOMPARE(orders.front().id, firstId);
            QCOMPARE(text(orders.front(), QStringLiteral("orderNo")),
                     QStringLiteral("ORD-20240501140327"));
        }
        QVERIFY(cart().isEmpty());
        QVERIFY(till.navigator().stack.isEmpty());

        // The sale is done: the next opening for a new cart is a new attempt.
        till.addLine(a, 1, 5.0);
        const auto next = till.openPayment();
        QVERIFY(next->attempt().orderId != session->attempt().orderId);
    }

    void aReopeningWhileTheCheckoutRunsSellsNothingMore() {
        CheckoutFixture till(QStringLiteral("reopenrunning"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.addLine(a, 1, 5.0);
        auto session = till.openPayment();
        session->cashController()->setText(QStringLiteral("5"));
        QSignalSpy finished(session.get(), &PaymentSession::checkoutFinished);
        session->confirm();
        // Dismissed at once and opened again while the order is still being written.
        till.dismiss(session);
        const auto reopened = till.openPayment();
        QVERIFY(reopened->working.value());
        reopened->cashController()->setText(QStringLiteral("5"));
        QVERIFY(!reopened->canConfirm());
        reopened->confirm();
        QVERIFY(finished.wait(30000));
        QTest::qWait(300);
        QCOMPARE(till.orders().size(), size_t(1));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("9"));
        QVERIFY(!reopened->working.value());
        QVERIFY(!reopened->canConfirm());
        QVERIFY(till.navigator().stack.isEmpty());  // the sale closed the dialog opened for it
    }

    void anOrderStoredByALostAttemptIsNotWrittenTwice() {
        // The first attempt reached the database but its answer was lost: the order exists
        // under the session's id, with the cash entered then.
        CheckoutFixture till(QStringLiteral("stored"));
        till.preferences().write(LocalPreferences::kReceipt, true);
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        const CartItemPtr line = till.addLine(a, 2, 5.0);
        const auto session = till.openPayment();
        Payment earlier{QStringLiteral("20"), QStringLiteral("10.0"), kwacha(10), Money(),
                        kwacha(10)};
        const OrderDocument stored = buildOrderDocument(
            QStringLiteral("ORD-20240501140300"), {line}, earlier, QStringLiteral("user-1"),
            QStringLiteral("store-1"), QStringLiteral("2024-05-01 14:03:00.000"));
        emulator::seed(till.client(), QStringLiteral("order"), session->attempt().orderId,
                       orderFields(stored));

        till.preferences().write(LocalPreferences::kReceipt, true);
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("10")));
        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(1));
        QCOMPARE(text(orders.front(), QStringLiteral("cash")), QStringLiteral("20"));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
        // The receipt tells the stored sale.
        QVERIFY(till.printer().printed().contains("ORD-20240501140300"));
        QVERIFY(!till.printer().printed().contains("ORD-20240501140327"));
        QVERIFY(cart().isEmpty());
    }

    void aDoubleConfirmationWritesOneOrder() {
        CheckoutFixture till(QStringLiteral("double"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.addLine(a, 1, 5.0);
        const auto session = till.openPayment();
        session->cashController()->setText(QStringLiteral("5"));
        QSignalSpy finished(session.get(), &PaymentSession::checkoutFinished);
        session->confirm();
        session->confirm();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        session->confirm();  // the dialog is closed by now; nothing is left to sell
        QTest::qWait(300);
        QCOMPARE(till.orders().size(), size_t(1));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("9"));
    }

    void onlyTheSoldLinesLeaveAndAMissingProductIsSkipped() {
        SaleConsoleCapture console;
        CheckoutFixture till(QStringLiteral("lines"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        const ProductPtr b = till.addProduct(QStringLiteral("B"), QStringLiteral("5"));
        const ProductPtr c = till.addProduct(QStringLiteral("C"), QStringLiteral("7"));
        till.addLine(b, 1, 2.0);
        till.addLine(a, 2, 1.0);
        // B is no longer in the products list (a new download dropped it).
        Registry::get<ProductsController>().products.ref().removeOne(b);
        const auto session = till.openPayment();
        // The cashier scans C as soon as the cart panel empties, while the stock updates run.
        CartItemPtr added;
        QMetaObject::Connection scan;
        scan = connect(&Registry::get<CartController>(), &Holder::updated, this, [&] {
            QObject::disconnect(scan);
            added = till.addLine(c, 1, 4.0);
        });
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("4")));

        QCOMPARE(cart(), QList<CartItemPtr>{added});
        QCOMPARE(till.storedStock(QStringLiteral("B")), QStringLiteral("5"));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
        QCOMPARE(till.storedStock(QStringLiteral("C")), QStringLiteral("7"));
        QVERIFY(console.indexOf(QStringLiteral("Error reducing stock for item B")) >= 0);
        QCOMPARE(console.indexOf(QStringLiteral("Stock reduced successfully for: B")), -1);
        QVERIFY(console.indexOf(QStringLiteral("Stock reduced successfully for: A")) >= 0);
    }

    void aPaymentWithoutADialogSessionClosesTheDialogOnTop() {
        CheckoutFixture till(QStringLiteral("nosession"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.addLine(a, 1, 5.0);
        till.navigator().showDialog({QStringLiteral("payment"), {}, {}, {}, true, {}});
        Methods methods;
        QVERIFY(runTask(methods.payNow(QStringLiteral("5"), QStringLiteral("0.0"), kwacha(5),
                                       Money(), kwacha(5))));
        QCOMPARE(till.orders().size(), size_t(1));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("9"));
        QVERIFY(till.navigator().stack.isEmpty());
    }

    void twoCheckoutsInOneSecondShareTheNumber() {
        CheckoutFixture till(QStringLiteral("samesecond"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        for (int sale = 0; sale < 2; ++sale) {
            till.addLine(a, 1, 5.0);
            const auto session = till.openPayment();
            QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("5")));
            till.clock().advance(std::chrono::milliseconds(300));
        }
        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(2));
        QCOMPARE(text(orders[0], QStringLiteral("orderNo")),
                 text(orders[1], QStringLiteral("orderNo")));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
    }
};

QTEST_GUILESS_MAIN(CheckoutTest)
#include "test_checkout.moc"
