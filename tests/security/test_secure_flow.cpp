#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "checkout/checkout.h"
#include "storage/local_database.h"
#include "sync/sale_queue_status.h"
#include "sync/unlink_flow.h"

#include "app/main_window.h"
#include "app/my_app.h"
#include "app/startup.h"
#include "auth/link_binding.h"
#include "auth/linking_session.h"
#include "auth/mobile_syncer.h"
#include "checkout/payment_session.h"
#include "cloud/anonymous_sign_in.h"
#include "controllers/cart_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/text_editing_controller.h"
#include "controllers/user_controller.h"
#include "emulator_seed.h"
#include "fake_tray_icon.h"
#include "helpers/device_connection_helper.h"
#include "helpers/methods.h"
#include "helpers/printer_bluetooth_helper.h"
#include "models/cart_item_model.h"
#include "navigation/widget_navigator.h"
#include "preferences/local_preferences.h"
#include "run_task.h"
#include "security_fixture.h"
#include "signed_in_till.h"
#include "views/dashboard/anchor.h"

using emulator::str;
using namespace link_life;

// A till's whole day against a project with the shipped rules loaded: linked by the owner or
// by the cashier, it downloads the store, sells, reprints and logs out, with no access beyond
// what its link grants.
class TestSecureFlow : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aTillsDayWithTheRulesOn_data() {
        QTest::addColumn<QString>("user");
        QTest::newRow("owner") << QStringLiteral("owner");
        QTest::newRow("cashier") << QStringLiteral("cashier");
    }
    void aTillsDayWithTheRulesOn() {
        QFETCH(QString, user);
        REQUIRE_EMULATORS();
        SignedInTill till(QStringLiteral("flow"), security::authEmulatorHost());
        const QString& project = till.project;
        FirestoreClient* phone = till.phone.get();
        QVERIFY(security::loadRules(project, security::shippedRules()));
        QVERIFY(companion(project, {QStringLiteral("seed-demo")}));
        const QString userId =
            user == "owner" ? QStringLiteral("demo-owner") : QStringLiteral("demo-cashier");

        // The till shows its code once the code is registered to its account.
        till.start();
        MobileSyncer* syncer = till.syncer();
        QVERIFY(syncer);
        QTRY_VERIFY_WITH_TIMEOUT(syncer->session().code(), 10000);
        const QString code = *syncer->session().code();
        const QString account = till.accountId();
        QVERIFY(!account.isEmpty());
        QCOMPARE(till.registeredTo(code), account);
        syncer->download().setShellDelay(std::chrono::milliseconds(100));

        // The phone links it; the till finds the link, marks it and downloads the store.
        QVERIFY(companion(project, {QStringLiteral("link"), code, QStringLiteral("--user"), user}));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Anchor*>(till.navigator().currentRoot()), 15000);
        const std::vector<FirestoreDocument> links =
            runTask(phone->query(LinkingSession::kLinkedDevices, linkFilter(code)));
        QCOMPARE(links.size(), size_t(1));
        QTRY_VERIFY(runTask(phone->get(LinkingSession::kLinkedDevices, links.front().id))
                        .field("isConnected")
                        ->toBool());
        QCOMPARE(Registry::get<UserController>().user.value()->user, userId);
        QVERIFY(!Registry::get<ProductsController>().products.value().isEmpty());
        // The owner sees every sale of the store, the cashier only their own.
        QList<FieldFilter> visible{{"storeId", str("demo-store")}};
        if (user == "cashier")
            visible.append({"user", str(userId)});
        const size_t expected = runTask(phone->query("order", visible)).size();
        QVERIFY(expected > 0);
        QCOMPARE(size_t(Registry::get<OrdersController>().orders.value().size()), expected);

        // A sale: the order in the till's user's name and the stock one lower.
        const ProductPtr sold = firstProductInStock();
        QVERIFY(sold);
        const qint64 stockBefore = sold->quantity.toLongLong();
        const Money price = Money::parse(sold->price).value_or(Money::whole(1));
        Registry::get<CartController>().addToCart(std::make_shared<CartItemModel>(
            CartItemModel{sold, 1, price, Money(), QStringLiteral("1")}));
        const int ordersBefore =
            int(runTask(phone->query("order", {{"storeId", str("demo-store")}})).size());
        std::shared_ptr<PaymentSession> payment = PaymentSession::create(
            price, Money(), price,
            std::make_unique<Checkout>(Registry::get<CheckoutServices>(), DialogHandle()));
        payment->cashController()->setText((price + Money::whole(1)).text());
        QSignalSpy finished(payment.get(), &PaymentSession::checkoutFinished);
        payment->confirm();
        QVERIFY(!finished.isEmpty() || finished.wait(30000));  // saved on the till at once
        QVERIFY(finished.front().front().toBool());
        QTRY_COMPARE_WITH_TIMEOUT(
            runTask(phone->get("product", sold->productId)).field("quantity")->toString(),
            QString::number(stockBefore - 1), 30000);
        // The queue has sent it: nothing waits, so the logout below may go ahead.
        QTRY_COMPARE_WITH_TIMEOUT(Registry::get<SaleQueueStatus>().unsentCount(), 0, 10000);
        const std::vector<FirestoreDocument> all =
            runTask(phone->query("order", {{"storeId", str("demo-store")}}));
        QCOMPARE(int(all.size()), ordersBefore + 1);

        // A reprint from the sales history.
        const OrderPtr reprinted = Registry::get<OrdersController>().orders.value().front();
        PrinterBluetoothHelper printerHelper(till.app().printing());
        QVERIFY(runTask(printerHelper.printReceipt(reprinted)));
        QVERIFY(QFileInfo(till.receipts()).size() > 0);

        // Logout: the link and the grant go, the code stays registered but released, and the
        // account here goes; the next code belongs to a new account.
        Methods methods;
        runTask(methods.logout());
        QVERIFY(runTask(phone->query(LinkingSession::kLinkedDevices, linkFilter(code))).empty());
        QVERIFY(!runTask(phone->batchGet({{LinkBinding::kGrants, account}})).front().exists);
        QCOMPARE(till.registeredTo(code), account);
        QVERIFY(till.released(code));
        auto* linking = qobject_cast<MobileSyncer*>(till.navigator().currentRoot());
        QVERIFY(linking);
        QTRY_VERIFY_WITH_TIMEOUT(linking->session().code(), 10000);
        QVERIFY(*linking->session().code() != code);
        const QString nextAccount = till.accountId();
        QVERIFY(!nextAccount.isEmpty());
        QVERIFY(nextAccount != account);
        QCOMPARE(till.registeredTo(*linking->session().code()), nextAccount);
    }

    // The phone deletes the link while a sale waits: the till sends it first, then shows the
    // linking screen. With the rules on, the link's end ends the till's access, so the sale
    // cannot go: it stays in the queue, the linking screen says so, and it goes once the till
    // is linked to its store again.
    void thePhoneDeletesTheLinkWhileASaleWaits_data() {
        QTest::addColumn<bool>("rules");
        QTest::newRow("no rules: sent first") << false;
        QTest::newRow("rules: kept until the next link") << true;
    }
    void thePhoneDeletesTheLinkWhileASaleWaits() {
        QFETCH(bool, rules);
        REQUIRE_EMULATORS();
        SignedInTill till(QStringLiteral("unlinked"), security::authEmulatorHost());
        const QString& project = till.project;
        FirestoreClient* phone = till.phone.get();
        if (rules)
            QVERIFY(security::loadRules(project, security::shippedRules()));
        QVERIFY(companion(project, {QStringLiteral("seed-demo")}));
        till.start();
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer() && till.syncer()->session().code(), 10000);
        const QString code = *till.syncer()->session().code();
        till.syncer()->download().setShellDelay(std::chrono::milliseconds(100));
        QVERIFY(companion(project, {QStringLiteral("link"), code}));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Anchor*>(till.navigator().currentRoot()), 15000);
        // The link is followed (its resume point is kept once it is).
        QTRY_VERIFY_WITH_TIMEOUT(Registry::get<LocalDatabase>().value("listen/target/1"), 15000);

        const ProductPtr sold = firstProductInStock();
        QVERIFY(sold);
        const QString stockBefore =
            runTask(phone->get("product", sold->productId)).field("quantity")->toString();
        const QList<FieldFilter> storeOrders{{"storeId", str("demo-store")}};
        const size_t ordersBefore = runTask(phone->query("order", storeOrders)).size();
        SaleQueueStatus& queue = Registry::get<SaleQueueStatus>();
        QList<int> waitingAtStage;
        connect(&Registry::get<UnlinkFlow>(), &UnlinkFlow::stageChanged, this,
                [&](UnlinkFlow::Stage) { waitingAtStage.append(queue.unsentCount()); });

        // The sale is saved at once; the queue sends it only once the event loop runs, and
        // by then the phone (a process of its own, waited for without the event loop) has
        // deleted the link.
        const Money price = Money::parse(sold->price).value_or(Money::whole(1));
        Registry::get<CartController>().addToCart(std::make_shared<CartItemModel>(
            CartItemModel{sold, 1, price, Money(), QStringLiteral("1")}));
        std::shared_ptr<PaymentSession> payment = PaymentSession::create(
            price, Money(), price,
            std::make_unique<Checkout>(Registry::get<CheckoutServices>(), DialogHandle()));
        payment->cashController()->setText(price.text());
        QSignalSpy finished(payment.get(), &PaymentSession::checkoutFinished);
        payment->confirm();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(queue.unsentCount(), 1);
        QVERIFY(companion(project, {QStringLiteral("unlink"), code}));

        QTRY_VERIFY_WITH_TIMEOUT(till.syncer(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer()->session().code(), 10000);
        const QString nextCode = *till.syncer()->session().code();
        QVERIFY(nextCode != code);
        QVERIFY(!Registry::get<LocalDatabase>().hasAccount());
        // Sending came first: the sale waited when it began, and was settled before the till
        // left its account.
        QCOMPARE(waitingAtStage.value(0), 1);
        if (!rules) {
            QCOMPARE(waitingAtStage.value(1), 0);
            QCOMPARE(queue.unsentCount(), 0);
            QCOMPARE(runTask(phone->query("order", storeOrders)).size(), ordersBefore + 1);
            QCOMPARE(runTask(phone->get("product", sold->productId)).field("quantity")->toString(),
                     QString::number(stockBefore.toLongLong() - 1));
            QCOMPARE(till.syncer()->unsentNotice(), QString());
            return;
        }
        // The link took the till's access with it: the sale is refused, kept and named.
        QCOMPARE(queue.unsentCount(), 1);
        QCOMPARE(queue.refusedCount(), 1);
        QCOMPARE(till.syncer()->unsentNotice(),
                 QStringLiteral("1 sale of this till could not be sent. It will be sent when this "
                                "till is linked to its store again."));
        QCOMPARE(runTask(phone->query("order", storeOrders)).size(), ordersBefore);
        QCOMPARE(runTask(phone->get("product", sold->productId)).field("quantity")->toString(),
                 stockBefore);

        // Linked to the same store again: the sale goes.
        till.syncer()->download().setShellDelay(std::chrono::milliseconds(100));
        QVERIFY(companion(project, {QStringLiteral("link"), nextCode}));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Anchor*>(till.navigator().currentRoot()), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(queue.unsentCount(), 0, 30000);
        QCOMPARE(runTask(phone->query("order", storeOrders)).size(), ordersBefore + 1);
        QCOMPARE(runTask(phone->get("product", sold->productId)).field("quantity")->toString(),
                 QString::number(stockBefore.toLongLong() - 1));
    }

    // No network at start: the till opens on its linking screen without a code it could not
    // register, and signs in, registers and shows it once the network is back.
    void theTillSignsInOnceTheNetworkIsBack() {
        REQUIRE_EMULATORS();
        security::TcpRelay network(security::authEmulatorHost());
        SignedInTill till(QStringLiteral("offline"), network.host());
        QVERIFY(security::loadRules(till.project, security::shippedRules()));
        till.start();
        MobileSyncer* syncer = till.syncer();
        QVERIFY(syncer);
        QTest::qWait(1000);
        QVERIFY(!syncer->session().code());
        QVERIFY(till.accountId().isEmpty());

        QVERIFY(network.open());
        QTRY_VERIFY_WITH_TIMEOUT(syncer->session().code(), 3 * LinkingSession::kRegisterRetryMs);
        QVERIFY(!till.accountId().isEmpty());
        QCOMPARE(till.registeredTo(*syncer->session().code()), till.accountId());
    }

    // The stored code is registered to an account this till no longer has (its sign-in file
    // was lost): the till shows a new code of its new account instead of one it cannot use.
    void aCodeOfAnotherAccountIsReplaced() {
        REQUIRE_EMULATORS();
        SignedInTill till(QStringLiteral("lost"), security::authEmulatorHost());
        QVERIFY(security::loadRules(till.project, security::shippedRules()));
        till.start();
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer()->session().code(), 10000);
        const QString code = *till.syncer()->session().code();
        const QString account = till.accountId();
        Registry::get<LocalPreferences>().flushed().waitForFinished();
        till.startup.reset();
        QVERIFY(QFile::remove(QDir(till.config.path()).filePath(QStringLiteral("account.json"))));

        till.start();
        QTRY_VERIFY_WITH_TIMEOUT(till.syncer()->session().code(), 10000);
        const QString next = *till.syncer()->session().code();
        QVERIFY(next != code);
        QCOMPARE(till.registeredTo(code), account);
        QVERIFY(till.accountId() != account);
        QCOMPARE(till.registeredTo(next), till.accountId());
    }
};

QTEST_MAIN(TestSecureFlow)
#include "test_secure_flow.moc"
