// A confirmed payment against the emulator: saved on the till first, then sent by the queue
// as one order with its stock, whatever the network, the printer or the database does.
#include <QSignalSpy>
#include <QTest>

#include "checkout/checkout.h"
#include "checkout/sale_actions.h"
#include "checkout_fixture.h"
#include "cloud/document_mapping.h"
#include "controllers/cart_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/text_editing_controller.h"
#include "emulator_seed.h"
#include "helpers/methods.h"
#include "money_testing.h"
#include "run_task.h"
#include "sale/cart_actions.h"
#include "test_environment.h"

namespace {
// The fallback text keeps a missing field or one of another type apart from an empty string. The
// check that "customer" is empty therefore also proves that the field was stored as a string.
QString text(const FirestoreDocument& document, const QString& field) {
    const FirestoreValue* value = document.field(field);
    return value && value->isString() ? value->toString() : QStringLiteral("(not a string)");
}

// Refers to the controller's live list, so each call sees the cart as it is at that moment.
QList<CartItemPtr>& cart() {
    return Registry::get<CartController>().cartItems.ref();
}

using Fault = FaultRelay::Fault;
}  // namespace

// Each test builds its own CheckoutFixture, and with it a fresh project and registry scope. That
// is why a test can compare the number of orders or the stock with exact values, whatever ran
// before it. The usual course is to sell, check what the till shows, call sendAll() and then check
// what the cloud holds.
class CheckoutTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs init() before each test function and again before each row of a data-driven
    // one.
    void init() { REQUIRE_EMULATOR(); }

    // Follows one plain sale all the way. 2 units of A and 1 of B at 25 come to 75, and 100 in
    // cash leaves 25 change. The queue is not started until sendAll(), which makes the state
    // between saving and sending visible.
    void okSavesTheSaleLocallyAndTheQueueSendsOneOrderWithItsStock() {
        CheckoutFixture till(QStringLiteral("sale"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        const ProductPtr b = till.addProduct(QStringLiteral("B"), QStringLiteral("5"));
        till.addLine(a, 2, 25.0);
        till.addLine(b, 1, 25.0);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("100")));

        // Before anything left the computer: the dialog it was opened for is closed, the cart
        // is empty, the tiles show the stock less the sale and the history lists it unsent.
        QVERIFY(till.navigator().stack.isEmpty());
        // An empty stack alone would not show whether the dialog was closed once or several times.
        QCOMPARE(till.navigator().closeCount, 1);
        QVERIFY(cart().isEmpty());
        QCOMPARE(a->quantity, QStringLiteral("8"));
        QCOMPARE(b->quantity, QStringLiteral("4"));
        const QString orderId = session->checkout().orderId();
        QCOMPARE(Registry::get<OrdersController>().orders.value().last()->id, orderId);
        // The till already shows 8 while the cloud still holds 10 and no order: the sale exists on
        // this computer alone until the queue runs.
        QVERIFY(till.status().isUnsent(orderId));
        QCOMPARE(till.status().state(), SaleQueueStatus::State::Waiting);
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("10"));
        QVERIFY(till.orders().empty());

        // Attached after the sale was saved, so the single change counted below is the step to
        // Sent.
        QSignalSpy stages(&session->checkout(), &Checkout::stageChanged);
        QVERIFY(till.sendAll());
        QCOMPARE(session->checkout().stage(), Checkout::Stage::Sent);
        QCOMPARE(stages.size(), 1);
        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(1));
        const FirestoreDocument& order = orders.front();
        QCOMPARE(order.id, orderId);
        // Both texts come from the fixture's clock: the order number stops at the second, while
        // the datetime keeps the milliseconds.
        QCOMPARE(text(order, QStringLiteral("orderNo")), QStringLiteral("ORD-20240501140327"));
        QCOMPARE(text(order, QStringLiteral("datetime")),
                 QStringLiteral("2024-05-01 14:03:27.123"));
        // Matches the two cart lines, not the three units sold.
        QCOMPARE(text(order, QStringLiteral("quantity")), QStringLiteral("2"));
        QCOMPARE(text(order, QStringLiteral("total")), QStringLiteral("75.0"));
        QCOMPARE(text(order, QStringLiteral("subtotal")), QStringLiteral("75.0"));
        QCOMPARE(text(order, QStringLiteral("tax")), QStringLiteral("0.0"));
        QCOMPARE(text(order, QStringLiteral("cash")), QStringLiteral("100"));
        QCOMPARE(text(order, QStringLiteral("change")), QStringLiteral("25.0"));
        QCOMPARE(text(order, QStringLiteral("customer")), QString());
        QCOMPARE(text(order, QStringLiteral("user")), QStringLiteral("user-1"));
        QCOMPARE(text(order, QStringLiteral("storeId")), QStringLiteral("store-1"));
        // An exact count, so a field added to or dropped from the stored order fails here even if
        // nothing else looks at it.
        QCOMPARE(order.fields.size(), 13);
        // The one tender: the cash handed over.
        const FirestoreArray payments = order.field(QStringLiteral("payments"))->toArray();
        QCOMPARE(payments.size(), 1);
        QCOMPARE(payments[0].toMap().value(QStringLiteral("method")).toString(), "cash");
        QCOMPARE(payments[0].toMap().value(QStringLiteral("amount")).toString(), "100.0");
        const FirestoreArray products = order.field(QStringLiteral("products"))->toArray();
        QCOMPARE(products.size(), 2);
        QCOMPARE(products[0].toMap().value(QStringLiteral("productId")).toString(), "A");
        QCOMPARE(products[0].toMap().value(QStringLiteral("qty")).toString(), "2");
        QCOMPARE(products[1].toMap().value(QStringLiteral("productId")).toString(), "B");
        QCOMPARE(products[1].toMap().value(QStringLiteral("qty")).toString(), "1");
        // Each line as sold: the product's name and the unit price and tax of the cart line.
        const FirestoreFields sold = products[0].toMap();
        QCOMPARE(sold.value(QStringLiteral("name")).toString(), a->name);
        QCOMPARE(sold.value(QStringLiteral("price")).toString(), QStringLiteral("25.0"));
        QCOMPARE(sold.value(QStringLiteral("tax")).toString(), QStringLiteral("0.0"));
        // Reading the order back through the mapping shows that the stored texts turn into the
        // same amounts again, "25.0" into 25 kwacha and "0.0" into an empty Money.
        const OrderPtr readBack = orderFromDocument(order);
        QCOMPARE(readBack->products[0].name, a->name);
        QCOMPARE(readBack->products[0].price, kwacha(25));
        QCOMPARE(readBack->products[0].tax, Money());
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
        QCOMPARE(till.storedStock(QStringLiteral("B")), QStringLiteral("4"));
        const FirestoreDocument storedA =
            runTask(till.reader().get(QStringLiteral("product"), QStringLiteral("A")));
        // A sale lowers "quantity" alone; this second stock field keeps the value it was seeded
        // with.
        QCOMPARE(text(storedA, QStringLiteral("stock_quantity")), QStringLiteral("10"));
        // The till knows both products' stock and version: one commit of the order with both
        // stock updates, nothing read.
        QCOMPARE(till.relay().seen(QStringLiteral(":batchGet")), 0);
        QCOMPARE(till.relay().seen(QStringLiteral(":commit")), 1);
        QCOMPARE(till.relay().seen(QStringLiteral(":beginTransaction")), 0);

        QCOMPARE(till.status().state(), SaleQueueStatus::State::AllSent);
        QCOMPARE(a->quantity, QStringLiteral("8"));
        // "receipt" never set: the cash sale only kicks the drawer (pin 2, 50 ms).
        QCOMPARE(till.printer().printed(), QByteArray("\x1B\x70\x00\x19\xFA", 5));
        QVERIFY(till.navigator().notifications.isEmpty());
    }

    // The line comes to 3 x 3.5 = 10.5, so 10 in cash gives a change of -0.5, and 2 - 3 leaves a
    // stock of -1. Neither is cut off at zero. pay() confirms a second time when the session asks
    // about the short cash.
    void negativeChangeAndStockAreStoredAsTexts() {
        // Half a kwacha short, and 3 units sold of a product with 2 in stock.
        CheckoutFixture till(QStringLiteral("negative"));
        const ProductPtr c = till.addProduct(QStringLiteral("C"), QStringLiteral("2"));
        till.addLine(c, 3, 3.5);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("10")));
        QVERIFY(till.sendAll());
        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(1));
        QCOMPARE(text(orders.front(), QStringLiteral("total")), QStringLiteral("10.5"));
        QCOMPARE(text(orders.front(), QStringLiteral("change")), QStringLiteral("-0.5"));
        QCOMPARE(till.storedStock(QStringLiteral("C")), QStringLiteral("-1"));
        QCOMPARE(c->quantity, QStringLiteral("-1"));
    }

    // Traces both kinds of discount. Line A is 2 x 10.5 = 21, less 10 percent (2.1) = 18.9; with B
    // at 4 the cart is 22.9, and 2.9 off leaves a subtotal of 20 and 5 in discounts. The tax
    // shrinks in step: 2 x 1.68 = 3.36, less 10 percent = 3.024, times 20 / 22.9 = 2.64. The total
    // is 22.64, and 25 in cash leaves 2.36.
    void aDiscountedSaleStoresItsDiscountsAndTheAmountsAfterThem() {
        CheckoutFixture till(QStringLiteral("discount"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        const ProductPtr b = till.addProduct(QStringLiteral("B"), QStringLiteral("5"));
        const CartItemPtr lineA = till.addLine(a, 2, 10.5, 1.68);
        till.addLine(b, 1, 4.0);
        CartController& cart = Registry::get<CartController>();
        // The line discount is given before the cart discount, and the cart's 2.9 comes off what
        // is left after it.
        QCOMPARE(sale::discountLine(cart, lineA, {Discount::Kind::Percent, kwacha(10)}, 10),
                 sale::DiscountResult::Given);
        QCOMPARE(sale::discountCart(cart, {Discount::Kind::Amount, kwacha("2.9")}, std::nullopt),
                 sale::DiscountResult::Given);
        const auto session = till.openPayment();
        QCOMPARE(session->total(), kwacha("22.64"));
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("25")));
        QVERIFY(cart.cartDiscount.isNone());  // the next sale starts without it
        QVERIFY(till.sendAll());

        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(1));
        const FirestoreDocument& order = orders.front();
        QCOMPARE(text(order, QStringLiteral("discount")), QStringLiteral("5.0"));
        QCOMPARE(text(order, QStringLiteral("subtotal")), QStringLiteral("20.0"));
        QCOMPARE(text(order, QStringLiteral("tax")), QStringLiteral("2.64"));
        QCOMPARE(text(order, QStringLiteral("total")), QStringLiteral("22.64"));
        QCOMPARE(text(order, QStringLiteral("change")), QStringLiteral("2.36"));
        const FirestoreArray products = order.field(QStringLiteral("products"))->toArray();
        // The line keeps its own 2.1 and its undiscounted unit price. The 2.9 off the cart appears
        // in the order's discount alone, which is why line B has no discount field at all.
        QCOMPARE(products[0].toMap().value(QStringLiteral("discount")).toString(),
                 QStringLiteral("2.1"));
        QCOMPARE(products[0].toMap().value(QStringLiteral("price")).toString(),
                 QStringLiteral("10.5"));
        QVERIFY(!products[1].toMap().contains(QStringLiteral("discount")));
        const OrderPtr readBack = orderFromDocument(order);
        QCOMPARE(readBack->discount, kwacha(5));
        QCOMPARE(readBack->products[0].discount, kwacha("2.1"));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
    }

    // The phone sold 3 since this till downloaded the products: the commit under the till's
    // version of the product is turned down, the stock is read and the sale committed from it.
    // The committed stock and version are then the till's, so its next sale is one commit.
    void theCommitLowersTheStockTheCloudHoldsNotTheTillsCopy() {
        CheckoutFixture till(QStringLiteral("otherdevice"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        // Writes through the reader, so the till does not hear of it: its copy still says 10,
        // under a version the cloud no longer holds.
        emulator::seed(till.reader(), QStringLiteral("product"), QStringLiteral("A"),
                       {{QStringLiteral("quantity"), emulator::str(QStringLiteral("7"))}});
        QVERIFY(till.sell(a, 2));
        QCOMPARE(a->quantity, QStringLiteral("8"));  // what this till knows
        QVERIFY(till.sendAll());
        // 7 in the cloud less the 2 sold. Writing the till's own result would have stored 8 and
        // lost the phone's sale.
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("5"));
        QCOMPARE(a->quantity, QStringLiteral("5"));  // the committed stock, nothing waiting
        // One commit turned down, one read, one commit accepted.
        QCOMPARE(till.relay().seen(QStringLiteral(":commit")), 2);
        QCOMPARE(till.relay().seen(QStringLiteral(":batchGet")), 1);

        // Order numbers carry the time to the second, so the clock has to move for the second sale
        // to get a number of its own.
        till.clock().advance(std::chrono::seconds(1));
        QVERIFY(till.sell(a, 1));
        QVERIFY(till.sendAll());
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("4"));
        // Just one commit more and no further read, which shows that the till took over the
        // version from its last commit.
        QCOMPARE(till.relay().seen(QStringLiteral(":commit")), 3);
        QCOMPARE(till.relay().seen(QStringLiteral(":batchGet")), 1);
        QCOMPARE(till.orders().size(), size_t(2));
    }

    // "Never set" and "off" are separate rows because the first leaves the preference unwritten,
    // which tests the default rather than a stored false.
    void printsOnlyWhenReceiptIsOn_data() {
        QTest::addColumn<int>("preference");  // -1 never set, 0 false, 1 true
        QTest::addColumn<bool>("printed");
        QTest::newRow("never set") << -1 << false;
        QTest::newRow("off") << 0 << false;
        QTest::newRow("on") << 1 << true;
    }
    void printsOnlyWhenReceiptIsOn() {
        QFETCH(int, preference);
        QFETCH(bool, printed);
        CheckoutFixture till(QStringLiteral("print"));
        if (preference >= 0) {
            till.preferences().write(LocalPreferences::kReceipt, preference == 1);
        }
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.addLine(a, 2, 12.5);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("30")));
        const QByteArray receipt = till.printer().printed();
        // Compared with the expected flag instead of merely being required, so the rows without a
        // receipt also fail if one is printed. The store is named "Corner Shop"; the receipt has
        // it in capitals.
        QCOMPARE(receipt.contains("CORNER SHOP"), printed);
        QVERIFY(receipt.startsWith("\x1B\x70"));  // the drawer opens either way
        if (printed) {
            QVERIFY(receipt.contains("ORD-20240501140327"));
            QVERIFY(receipt.contains("CORNER SHOP"));
        }
        QVERIFY(till.sendAll());
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
    }

    // Cash opens the drawer (and nothing else prints); a card sale does not; "Open drawer"
    // with no sale kicks it and is counted for the end of day.
    void theDrawerOpensForCashAndForOpenDrawerOnly() {
        CheckoutFixture till(QStringLiteral("drawer"));
        const QByteArray kick("\x1B\x70\x00\x19\xFA", 5);
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.addLine(a, 1, 37.5);
        auto byCard = till.openPayment();
        // With the card selected, the empty cash text given to pay() still completes the sale, and
        // nothing at all is written to the printer.
        byCard->select(TenderMethod::Card);
        QVERIFY(CheckoutFixture::pay(*byCard, QString()));
        QVERIFY(till.printer().writes.isEmpty());

        till.addLine(a, 1, 37.5);
        auto split = till.openPayment();
        // 20 of the 37.5 is in cash, so this sale has to open the drawer although another method
        // takes part in it.
        split->cashController()->setText(QStringLiteral("20"));
        split->select(TenderMethod::MobileMoney);
        split->referenceController(TenderMethod::MobileMoney)->setText(QStringLiteral("8F3K2L"));
        // pay() writes its text into the cash field again, so it must repeat the 20 entered above;
        // another text would change the split.
        QVERIFY(CheckoutFixture::pay(*split, QStringLiteral("20")));
        QCOMPARE(till.printer().writes, QList<QByteArray>{kick});

        CheckoutServices& services = Registry::get<CheckoutServices>();
        QVERIFY(runTask(checkout::openDrawerWithoutSale(services, QStringLiteral("Change"))));
        QCOMPARE(till.printer().writes, (QList<QByteArray>{kick, kick}));
        // The count is 1 although the drawer was kicked twice, because the opening for the split
        // sale belongs to a sale. The dates are the day of the fixture's clock and the day after.
        QCOMPARE(till.database().drawerOpeningsBetween(QStringLiteral("2024-05-01"),
                                                       QStringLiteral("2024-05-02")),
                 qint64(1));

        QVERIFY(till.sendAll());
        QCOMPARE(till.orders().size(), size_t(2));
    }

    // "Reprint last receipt" prints this till's newest sale, sent or still waiting; before
    // the first sale it says there is none.
    void reprintLastPrintsTheNewestSaleOfThisTill() {
        CheckoutFixture till(QStringLiteral("reprint-last"));
        CheckoutServices& services = Registry::get<CheckoutServices>();
        // Runs before any product or sale exists, so there is nothing to print: the cashier gets a
        // notice and the printer receives no bytes.
        runTask(checkout::reprintLastReceipt(services));
        QCOMPARE(till.navigator().notifications.last().title,
                 QStringLiteral("No receipt to reprint"));
        QVERIFY(till.printer().printed().isEmpty());

        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        QVERIFY(till.sell(a, 1));
        QVERIFY(till.sendAll());
        till.clock().advance(std::chrono::seconds(5));
        // The two sales differ in units so that they can be told apart: the first comes to 10,
        // this one to 20.
        QVERIFY(till.sell(a, 2));  // waits: the queue is not asked again
        const OrderPtr last = checkout::lastSale(services);
        QVERIFY(last);
        QCOMPARE(last->total, kwacha(20));
        runTask(checkout::reprintLastReceipt(services));
        const QByteArray receipt = till.printer().printed();
        // The receipt preference was never set, so the sales themselves printed no receipt and the
        // order number can only come from the reprint. contains() is used because the output also
        // holds the drawer kicks.
        QVERIFY(receipt.contains(last->orderNo.toLatin1()));
    }

    void aFailedReceiptKeepsTheSaleAndSaysSo() {
        CheckoutFixture till(QStringLiteral("printfail"));
        till.preferences().write(LocalPreferences::kReceipt, true);
        // Set before the sale, so the printer already fails when the checkout reaches it. sell()
        // must still return true, because the sale counts as saved whatever becomes of its
        // receipt.
        till.printer().failConnect = true;
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        QVERIFY(till.sell(a, 1));
        QVERIFY(cart().isEmpty());
        QVERIFY(till.navigator().stack.isEmpty());
        // Exactly one notice, so the cashier is told of the failure once.
        QCOMPARE(till.navigator().notifications.size(), 1);
        QCOMPARE(till.navigator().notifications.front().title,
                 QStringLiteral("Receipt not printed"));
        QVERIFY(till.sendAll());
        QCOMPARE(till.orders().size(), size_t(1));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("9"));
    }

    void okIsAsFastOfflineAndTheCheckoutClosesOnlyItsOwnDialog() {
        CheckoutFixture till(QStringLiteral("offline"));
        // The till is cut off before the queue starts. addProduct() still works, because it seeds
        // and reads through the direct client.
        till.relay().setOffline(true);
        till.queue().start();
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.addLine(a, 1, 10.0);
        const auto session = till.openPayment();
        // Something else opened above the payment dialog meanwhile (a notice, a scan).
        till.navigator().show(MessageDialogRequest{QStringLiteral("NOT FOUND!"), {}});
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("10")));
        // The payment dialog lay beneath the message when the checkout ended. Closing whatever was
        // on top would have removed the message and left the payment dialog open.
        QCOMPARE(till.navigator().stack, QStringList{QStringLiteral("message")});
        QVERIFY(cart().isEmpty());
        // Polled rather than checked once, because the queue notices the lost connection in its
        // own time, after the sale has been saved.
        QTRY_VERIFY(till.status().offline());
        QCOMPARE(till.status().state(), SaleQueueStatus::State::Waiting);
        QCOMPARE(queueStatusText(till.status()), QStringLiteral("1 sale waiting (offline)"));

        till.relay().setOffline(false);
        QVERIFY(till.sendAll());
        QCOMPARE(till.orders().size(), size_t(1));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("9"));
        QCOMPARE(queueStatusText(till.status()), QStringLiteral("All sales sent"));
    }

    // Every request a sale sends, met by every fault, twice in a row: once the queue has
    // drained, the cloud holds exactly one order and the stock is lowered exactly once. The
    // stock is read only when the cloud's products changed since the till knew them: here
    // another till has stocked up both when the read is the request that fails.
    void everyFaultOfEveryRequestEndsWithOneOrderAndExactStock_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("fault");
        const QList<std::pair<const char*, Fault>> faults{{"drop", Fault::Drop},
                                                          {"lost answer", Fault::LostAnswer},
                                                          {"delay past the timeout", Fault::Delay},
                                                          {"refuse", Fault::Refuse}};
        // Two methods by four faults make eight rows, each named after its pair, such as ":commit
        // drop". The fault travels through the table as an int and is cast back in the test.
        for (const char* method : {":batchGet", ":commit"}) {
            for (const auto& [name, fault] : faults) {
                QTest::addRow("%s %s", method, name) << QString::fromLatin1(method) << int(fault);
            }
        }
    }
    void everyFaultOfEveryRequestEndsWithOneOrderAndExactStock() {
        QFETCH(QString, method);
        QFETCH(int, fault);
        CheckoutFixture till(QStringLiteral("fault"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        const ProductPtr b = till.addProduct(QStringLiteral("B"), QStringLiteral("10"));
        // A till that knows the current versions sends no :batchGet, so that fault would never be
        // met. Restocking both products to 12 behind the till's back gets its first commit turned
        // down and forces the read.
        const bool changedElsewhere = method == QLatin1String(":batchGet");
        if (changedElsewhere) {
            for (const char* id : {"A", "B"}) {
                emulator::seed(till.reader(), QStringLiteral("product"), QString::fromLatin1(id),
                               {{QStringLiteral("quantity"), emulator::str(QStringLiteral("12"))}});
            }
        }
        const qint64 before = changedElsewhere ? 12 : 10;
        // Two faults are set before the sale, so the third request of that kind is the first that
        // can succeed. The check for at least 3 requests below proves that both were really met.
        till.relay().failNext(method, Fault(fault), 2);
        till.addLine(a, 2, 10.0);
        till.addLine(b, 3, 10.0);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("50")));
        QVERIFY(till.sendAll());
        QVERIFY(till.relay().seen(method) >= 3);
        const auto orders = till.orders();
        QCOMPARE(orders.size(), size_t(1));
        QCOMPARE(orders.front().id, session->checkout().orderId());
        // Starting from 10 this is 8 for A and 7 for B, and after restocking 10 and 9. A retry
        // that applied a sale twice would give 6 or 8 for A.
        QCOMPARE(till.storedStock(QStringLiteral("A")), QString::number(before - 2));
        QCOMPARE(till.storedStock(QStringLiteral("B")), QString::number(before - 3));
        // After the restocking row the till has moved from its own 8 to the committed 10, so its
        // tile agrees with the cloud.
        QCOMPARE(a->quantity, QString::number(before - 2));
        QCOMPARE(till.status().state(), SaleQueueStatus::State::AllSent);
    }

    void aRandomMixOfFaultsLosesNoSaleAndNoStock() {
        CheckoutFixture till(QStringLiteral("mix"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("100"));
        till.relay().setRandomFaults(10, 10, 5);
        // Started before the selling, so requests can fail and be repeated while new sales are
        // still being saved.
        till.queue().start();
        constexpr int kSales = 12;
        for (int i = 0; i < kSales; ++i) {
            // Moves the clock by a second per sale to keep the twelve order numbers apart.
            till.clock().advance(std::chrono::seconds(1));
            QVERIFY(till.sell(a, 1));
        }
        QVERIFY(till.sendAll(120000));
        QCOMPARE(int(till.orders().size()), kSales);
        // 100 - 12 = 88. Checked together with the number of orders, this shows that no sale was
        // lost and none took its unit twice.
        QCOMPARE(till.storedStock(QStringLiteral("A")), QString::number(100 - kSales));
    }

    void aProductGoneFromTheCloudIsLeftOutAndTheOrderStillGoes() {
        CheckoutFixture till(QStringLiteral("gone"));
        // Declared after the till and therefore destroyed before it, so the earlier message
        // handler is back in place when the fixture winds down.
        ConsoleCapture console;
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        const ProductPtr b = till.addProduct(QStringLiteral("B"), QStringLiteral("10"));
        // Deleted after addProduct() has put B on the till, so B can still be sold here although
        // the cloud no longer has it.
        runTask(till.reader().deleteDocument(QStringLiteral("product"), QStringLiteral("B")));
        till.addLine(a, 1, 10.0);
        till.addLine(b, 1, 10.0);
        const auto session = till.openPayment();
        QVERIFY(CheckoutFixture::pay(*session, QStringLiteral("20")));
        QVERIFY(till.sendAll());
        QCOMPARE(till.orders().size(), size_t(1));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("9"));
        QList<DocumentKey> keys;
        keys.append({QStringLiteral("product"), QStringLiteral("B")});
        // Lowering the stock must not create the document anew, which would leave a product
        // holding little more than a quantity.
        QVERIFY(!runTask(till.reader().batchGet(keys)).front().exists);  // not made again
        QVERIFY(console.indexOf(QStringLiteral("Error reducing stock for item B")) >= 0);
    }

    void aSaleRefusedForGoodStaysQueuedWithItsReasonUntilRetried() {
        CheckoutFixture till(QStringLiteral("refused"));
        const ProductPtr a = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        // Denies the next commit alone. The first sale meets it, and the second, made a second
        // later, goes through.
        till.relay().failNext(QStringLiteral(":commit"), Fault::Deny);
        QVERIFY(till.sell(a, 1));
        till.clock().advance(std::chrono::seconds(1));
        QVERIFY(till.sell(a, 2));
        QVERIFY(till.sendAll());  // the refused one does not hold up the next
        QCOMPARE(till.orders().size(), size_t(1));
        // 10 less the 2 of the second sale; the refused unit has not been taken off in the cloud.
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("8"));
        QCOMPARE(till.status().state(), SaleQueueStatus::State::Refused);
        QCOMPARE(queueStatusText(till.status()), QStringLiteral("1 sale refused"));
        const QList<SaleQueueStatus::Refusal> refused = till.status().refusals();
        QCOMPARE(refused.size(), 1);
        // The number with the clock's first time, 14:03:27, shows that it is the first sale that
        // was refused and not the one after it.
        QCOMPARE(refused.front().orderNo, QStringLiteral("ORD-20240501140327"));
        QVERIFY(refused.front().reason.startsWith(QStringLiteral("PERMISSION_DENIED")));
        // 10 - 1 - 2 = 7, one less than the 8 in the cloud. The difference is the refused sale,
        // which the till goes on counting.
        QCOMPARE(a->quantity, QStringLiteral("7"));  // its units are still taken off

        // The retry is asked for by order id. Once it has gone through, the cloud drops from 8 to
        // 7 and meets the figure the till has shown all along.
        till.queue().retry(refused.front().orderId);
        QVERIFY(till.sendAll());
        QCOMPARE(till.orders().size(), size_t(2));
        QCOMPARE(till.storedStock(QStringLiteral("A")), QStringLiteral("7"));
        QCOMPARE(till.status().state(), SaleQueueStatus::State::AllSent);
    }
};

QTEST_MAIN(CheckoutTest)
#include "test_checkout.moc"
