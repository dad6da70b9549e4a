/*
 * Runs the account download end to end against a Firestore emulator: a link document leads to a
 * store and a user, then to that store's products and orders, and the result goes to the state
 * holders and to the till's local database. One project is seeded once for the whole class, while
 * each test gets its own registry scope, network recorder, navigator and till folder. The tests
 * judge a download by the order of the holders' updates, the requests sent, the account kept on
 * the till and the roots the navigator was given. Console lines are collected through a pointer
 * shared by the whole file, which has to be set before the message handler is installed.
 */
#include <QMutex>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>

#include "local_till.h"
#include "storage/local_database.h"
#include "sync/local_account.h"

#include "cloud/cloud_error.h"
#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "composition/state_holders.h"
#include "controllers/loader_status_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "emulator_seed.h"
#include "fault_relay.h"
#include "helpers/device_connection_helper.h"
#include "platform/clock.h"
#include "recording_navigator.h"
#include "recording_network_access_manager.h"
#include "run_task.h"
#include "settings/app_settings.h"
#include "storage/sqlite_connection.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"
#include "test_environment.h"

using emulator::boolean;
using emulator::str;
using namespace std::chrono_literals;

namespace {

// Each text field holds its own name as its value. The e-mail is the one part a caller chooses,
// because ownership is decided by comparing it with the user's.
FirestoreFields store(const QString& email) {
    FirestoreFields fields;
    for (const char* field : {"name", "description", "address", "district", "province", "area",
                              "logo", "printer_mac", "datetime", "street", "cover"}) {
        fields.insert(field, str(field));
    }
    fields.insert("email", str(email));
    fields.insert("phone", str("+260971234567"));
    fields.insert("location", str("-15.4,28.3"));
    fields.insert("hasDelivery", boolean(false));
    fields.insert("isOnline", boolean(true));
    return fields;
}

// A user counts as the owner of a store through `email`; `isAdmin` stays false for all of them, so
// it cannot be what gives the owner the full list of orders.
FirestoreFields user(const QString& email, const QString& name) {
    return {{"email", str(email)},
            {"displayName", str(name)},
            {"photo", str("p.png")},
            {"datetime", str("2024-01-01 08:00:00.000")},
            {"isAdmin", boolean(false)}};
}

// A product that maps without error. Numbers are stored as texts, and `cost` has to be present,
// which is why removing it is enough to make a product unreadable.
FirestoreFields product(const QString& storeId, const QString& name) {
    return {{"store_id", str(storeId)},
            {"name", str(name)},
            {"description", str("")},
            {"category", str("Home")},
            {"images", FirestoreValue::array({})},
            {"stock_quantity", str("9")},
            {"price", str("5.0")},
            {"quantity", str("9")},
            {"tax", str("0")},
            {"cost", str("4")}};
}

// The total also serves as order number, subtotal and cash, so one argument identifies an order in
// the checks: "10.0" gives "ORD-10.0". The user id is what a cashier's query filters on.
FirestoreFields order(const QString& storeId, const QString& userId, const QString& total) {
    return {{"orderNo", str("ORD-" + total)},
            {"products", FirestoreValue::array(
                             {FirestoreValue::map({{"productId", str("p1")}, {"qty", str("1")}})})},
            {"datetime", str("2024-05-01 14:03:27.123")},
            {"quantity", str("1")},
            {"total", str(total)},
            {"tax", str("0")},
            {"subtotal", str(total)},
            {"cash", str(total)},
            {"change", str("0")},
            {"customer", str("")},
            {"user", str(userId)},
            {"storeId", str(storeId)}};
}

// Near the most a document may hold, with escapes and letters of several bytes.
QString hugeText() {
    // One unit is 14 characters and 15 bytes in UTF-8, as the accented letter takes two, so 60000
    // of them make 900,000 bytes, below Firestore's limit of 1 MiB for a document. In JSON the two
    // quotes and the line break are escaped, so the answer carries even more than that.
    return QStringLiteral("Tiné \"quoted\"\n").repeated(60000);
}

// The keys here are `userid` and `storeid`, all in lower case, unlike the `storeId` of an order
// and the `store_id` of a product.
FirestoreFields linkFields(const QString& userId, const QString& storeId) {
    return {{"linked_id", str("device-1")},
            {"userid", str(userId)},
            {"storeid", str(storeId)},
            {"isConnected", boolean(true)}};
}

// Warnings and info lines of the run, for asserting on the console; the download's workers
// write there too.
QStringList* capturedLines = nullptr;
// Held for every append in the handler, and by the test that joins the lines, since a worker
// thread may be logging at the same moment.
QMutex capturing;
// Takes messages of every type and does not pass them on to the handler it replaces, so nothing
// reaches the real console while it is installed. Without a list to fill it drops the message.
void capture(QtMsgType, const QMessageLogContext&, const QString& message) {
    const QMutexLocker locked(&capturing);
    if (capturedLines) {
        capturedLines->append(message);
    }
}

// What the download works with, as start-up gives it, without live updates.
DeviceConnectionHelper::Services downloadServices(
    Navigator& navigator, FirestoreClient& cloud = Registry::get<FirestoreClient>()) {
    // The default client is looked up anew at each call, so it is the one registered by the
    // current test's init(). A test may hand in another client while the account, the queue and
    // the navigator remain those of the scope.
    return {cloud,
            LinkBinding(cloud, nullptr),
            Registry::get<LocalAccount>(),
            Registry::get<SaleQueue>(),
            nullptr,
            navigator};
}

}  // namespace

// Qt Test finds the private slots by name: initTestCase and cleanupTestCase run once, init and
// cleanup run around each test function and each of its data rows.
class TestAccountDownload : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() {
        REQUIRE_EMULATOR();
        project_ = emulator::freshProjectId(QStringLiteral("download"));
        FirestoreClient client(emulator::config(project_));
        // "bad" and "empty" carry the same e-mail as "s1", so the user "owner" owns all three.
        // "s2" belongs to somebody else and shows whether the queries filter by store.
        emulator::seed(client, "store",
                       {{"s1", store("owner@shop.zm")},
                        {"s2", store("other@shop.zm")},
                        {"bad", store("owner@shop.zm")},
                        {"empty", store("owner@shop.zm")},
                        {"no-email", store("")}});
        emulator::seed(client, "users",
                       {{"owner", user("owner@shop.zm", "Owner")},
                        // Differs from the store's email only in letter case: not the owner.
                        {"cashier", user("Owner@shop.zm", "Cashier")},
                        // As empty as its store's: no e-mail makes anyone the owner.
                        {"blank", user("", "Blank")}});
        // p3 is in another store and must not turn up when s1 is downloaded.
        emulator::seed(client, "product",
                       {{"p1", product("s1", "Soap")},
                        {"p2", product("s1", "Salt")},
                        {"p3", product("s2", "Rice")}});
        // p4 cannot be mapped without its cost. It comes ahead of p5 and p6 in the answer, so the
        // download has to carry on past it to reach them.
        FirestoreFields noCost = product("bad", "No cost");
        noCost.remove("cost");
        emulator::seed(client, "product", "p4", noCost);
        emulator::seed(client, "product", "p5", product("bad", "Bread loaf"));
        FirestoreFields huge = product("bad", "Catalogue");
        huge.insert("description", str(hugeText()));
        emulator::seed(client, "product", "p6", huge);
        // o4 and o6 are there to catch a missing filter. The cashier also has orders in s2 and in
        // "no-email", so filtering by user alone would give three orders instead of one. If two
        // empty e-mails made "blank" an owner, that user would get o6 besides o5.
        emulator::seed(client, "order",
                       {{"o1", order("s1", "owner", "10.0")},
                        {"o2", order("s1", "cashier", "20.0")},
                        {"o3", order("s1", "owner", "30.0")},
                        {"o4", order("s2", "cashier", "40.0")},
                        {"o5", order("no-email", "blank", "50.0")},
                        {"o6", order("no-email", "cashier", "60.0")},
                        {"o8", order("bad", "owner", "80.0")}});
        // o7 lacks a required field, while o8 of the same store is readable and has to survive it.
        FirestoreFields noNumber = order("bad", "owner", "70.0");
        noNumber.remove("orderNo");
        emulator::seed(client, "order", "o7", noNumber);
        // Each link pairs one user with one store, so the link id alone selects the scenario in a
        // test.
        emulator::seed(client, "linked_devices",
                       {{"L-owner", linkFields("owner", "s1")},
                        {"L-cashier", linkFields("cashier", "s1")},
                        {"L-bad", linkFields("owner", "bad")},
                        {"L-empty", linkFields("owner", "empty")},
                        {"L-blank", linkFields("blank", "no-email")}});
    }
    void cleanupTestCase() {
        // The id is empty until initTestCase has chosen a project, and then there is nothing to
        // clear.
        if (!project_.isEmpty()) {
            emulator::clearProject(project_);
        }
    }

    void init() {
        REQUIRE_EMULATOR();
        // Everything registered below goes into this scope, so no holder or service carries over
        // from the test before. The clock comes first because registerStateHolders is given the
        // one found in the registry.
        scope_ = std::make_unique<Registry::Scope>();
        Registry& registry = scope_->registry();
        registry.put<Clock>(std::make_shared<FakeClock>());
        registerStateHolders(registry, Registry::get<Clock>());
        network_ = std::make_shared<RecordingNetworkAccessManager>();
        // The client receives a plain pointer to the network manager, so `network_` keeps the
        // manager alive for as long as the client may use it.
        registry.put(std::make_shared<FirestoreClient>(emulator::config(project_), network_.get()));
        auto navigator = std::make_shared<RecordingNavigator>();
        registry.put<Navigator>(navigator);
        // The registry owns the navigator; this pointer is valid until the scope is reset in
        // cleanup().
        navigator_ = navigator.get();
        // No gateway listens here: the confirmation fails on its own, the download goes on.
        AppSettings settings;
        settings.smsHost = QStringLiteral("127.0.0.1:1");
        registry.put(std::make_shared<AppSettings>(settings));
        till_ = std::make_unique<LocalTillFolder>(registry);
        // One test object serves all tests, so the events of the test before are still here. The
        // holders are connected last, which keeps updates made during the set-up out of the list.
        events_.clear();
        auto record = [this](Holder& holder, const QString& name) {
            connect(&holder, &Holder::updated, this, [this, name, &holder] {
                // The cast below relies on the name: "loader" is passed for the
                // LoaderStatusController alone.
                if (name == QLatin1String("loader")) {
                    // The step text and the counts received so far (-1: not yet).
                    const auto& loader = static_cast<LoaderStatusController&>(holder);
                    events_.append(QStringLiteral("%1 [%2 %3]")
                                       .arg(loader.message.value())
                                       .arg(loader.productsReceived.value())
                                       .arg(loader.ordersReceived.value()));
                } else {
                    events_.append(name);
                }
            });
        };
        record(Registry::get<StoreController>(), "store");
        record(Registry::get<UserController>(), "user");
        record(Registry::get<LoaderStatusController>(), "loader");
        record(Registry::get<OrdersController>(), "orders");
        record(Registry::get<ProductsController>(), "products");
    }
    void cleanup() {
        // The reverse of init(): the till folder was built on the registry and goes before the
        // scope, and the network manager goes last because the client in the scope points to it.
        till_.reset();
        scope_.reset();
        network_.reset();
    }

    // The user's e-mail equals the store's, so the order rung up by the cashier (o2) is expected
    // along with the owner's two.
    void ownerGetsEveryOrderOfTheStore() {
        DeviceConnectionHelper helper(downloadServices(*navigator_));
        // Long enough for the checks below to run before the shell opens, so that the empty list
        // of roots can still be seen.
        helper.setShellDelay(50ms);
        runTask(helper.getConnectedDeviceDetails("L-owner"));
        // Each count changes before the text of the next step: products go from -1 to 2 under the
        // first text, orders from -1 to 3 under the second. The two lists are updated at the very
        // end, after both queries have been answered, so a till never shows products without their
        // orders having arrived.
        QCOMPARE(events_,
                 QStringList({"store", "user", "Fetching products... [-1 -1]",
                              "Fetching products... [2 -1]", "Fetching Orders details... [2 -1]",
                              "Fetching Orders details... [2 3]", "Almost done!... [2 3]",
                              // Shown from the database as a start shows it.
                              "products", "orders"}));
        QCOMPARE(Registry::get<StoreController>().store.value()->storeId, QStringLiteral("s1"));
        QCOMPARE(Registry::get<UserController>().user.value()->displayName,
                 QStringLiteral("Owner"));
        QStringList products;
        for (const ProductPtr& p : Registry::get<ProductsController>().products.value()) {
            products.append(p->productId + ":" + p->name);
        }
        QCOMPARE(products, QStringList({"p1:Soap", "p2:Salt"}));
        QStringList orders;
        for (const OrderPtr& o : Registry::get<OrdersController>().orders.value()) {
            orders.append(o->orderNo);
        }
        QCOMPARE(orders, QStringList({"ORD-10.0", "ORD-20.0", "ORD-30.0"}));
        // Kept on the till for the next start, in the order the database returned them.
        const std::optional<StoredAccount> kept = Registry::get<LocalDatabase>().account();
        QVERIFY(kept);
        QCOMPARE(kept->linkId, QStringLiteral("L-owner"));
        QCOMPARE(kept->store.id, QStringLiteral("s1"));
        QCOMPARE(kept->products.size(), size_t(2));
        QCOMPARE(kept->products.front().id, QStringLiteral("p1"));
        QCOMPARE(kept->orders.size(), size_t(3));
        // The shell opens once the delay has passed, once.
        QVERIFY(navigator_->roots.isEmpty());
        QTRY_COMPARE(navigator_->roots, QStringList{Navigator::kShellRoot});
        // Twice the delay, so that a second opening would have happened by now and be counted.
        QTest::qWait(100);
        QCOMPARE(navigator_->roots.size(), 1);
    }

    // Two ways of not being the owner: an e-mail that differs in letter case, and an empty one
    // that equals the store's empty one. In both, exactly one order of the store belongs to the
    // user.
    void cashierGetsOnlyTheirOwnOrders_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("total");
        QTest::newRow("another e-mail") << "L-cashier"
                                        << "cashier"
                                        << "20.0";
        QTest::newRow("both e-mails empty") << "L-blank"
                                            << "blank"
                                            << "50.0";
    }
    void cashierGetsOnlyTheirOwnOrders() {
        QFETCH(QString, link);
        QFETCH(QString, user);
        QFETCH(QString, total);
        DeviceConnectionHelper helper(downloadServices(*navigator_));
        helper.setShellDelay(10ms);
        runTask(helper.getConnectedDeviceDetails(link));
        const QList<OrderPtr> orders = Registry::get<OrdersController>().orders.value().unpacked();
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first()->user, user);
        QCOMPARE(orders.first()->total.text(), total);
        // The orders query carried both filters.
        const auto query = std::find_if(
            network_->sent.cbegin(), network_->sent.cend(),
            [](const auto& sent) { return sent.body.contains("\"collectionId\":\"order\""); });
        // Has to hold before the iterator is used below; QVERIFY leaves the function when it
        // fails.
        QVERIFY(query != network_->sent.cend());
        // "AND" marks a composite filter in a Firestore query. Looking at the request shows that
        // the orders were narrowed by the database and not on the till after all of them had been
        // sent.
        QVERIFY(query->body.contains("\"AND\""));
        QVERIFY(query->body.contains("\"stringValue\":\"" + user.toUtf8() + "\""));
        QTRY_COMPARE(navigator_->roots.size(), 1);
    }

    void emptyStoreOpensTheShellWithEmptyLists() {
        // Puts a product on show first. Without it the list would be empty from the start, and the
        // check would pass even if the download never replaced it.
        Registry::get<ProductsController>().products.set({std::make_shared<ProductModel>()});
        DeviceConnectionHelper helper(downloadServices(*navigator_));
        helper.setShellDelay(10ms);
        runTask(helper.getConnectedDeviceDetails("L-empty"));
        QVERIFY(Registry::get<ProductsController>().products.value().isEmpty());
        QVERIFY(Registry::get<OrdersController>().orders.value().isEmpty());
        QTRY_COMPARE(navigator_->roots.size(), 1);
    }

    // One document that cannot be read must not keep the store's tills out: it is left out,
    // named on the console, and said; a huge one comes whole; the rest is downloaded and the
    // shell opens.
    void aMalformedDocumentIsLeftOutAndAHugeOneStreamsWhole() {
        // Declared ahead of the guard, so on an early return the guard clears the shared pointer
        // before this list is destroyed.
        QStringList lines;
        capturedLines = &lines;
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        // Also when a check below fails and returns early.
        const auto restore = qScopeGuard([previous] {
            qInstallMessageHandler(previous);
            capturedLines = nullptr;
        });
        DeviceConnectionHelper helper(downloadServices(*navigator_));
        helper.setShellDelay(10ms);
        runTask(helper.getConnectedDeviceDetails("L-bad"));
        // Put back as soon as the download is over, so that later messages reach the console
        // again; the guard doing the same once more changes nothing.
        qInstallMessageHandler(previous);

        // The store has three products: p4 is missing here, and the others keep the order in which
        // they were returned.
        const QList<ProductPtr>& products = Registry::get<ProductsController>().products.value();
        QCOMPARE(products.size(), 2);
        QCOMPARE(products.first()->productId, QStringLiteral("p5"));
        QCOMPARE(products.last()->productId, QStringLiteral("p6"));
        QCOMPARE(products.last()->description, hugeText());
        const QList<OrderPtr> orders = Registry::get<OrdersController>().orders.value().unpacked();
        QCOMPARE(orders.size(), 1);
        QCOMPARE(orders.first()->orderNo, QStringLiteral("ORD-80.0"));
        QString console;
        {
            // The handler is back to the former one, but a worker may still be inside capture(),
            // so the list is read under the lock.
            const QMutexLocker locked(&capturing);
            console = lines.join("\n");
        }
        // Each line must give both the document and the field at fault, since that is what someone
        // needs to repair the data.
        QVERIFY2(console.contains("Product p4 is left out") && console.contains("\"cost\"") &&
                     console.contains("Order o7 is left out") && console.contains("\"orderNo\""),
                 qPrintable(console));
        // One sale is o7 and one product is p4; this is the text that tells the user the lists are
        // incomplete.
        QCOMPARE(Registry::get<LocalAccount>().leftOut(),
                 QStringLiteral("1 sale and 1 product could not be read and are left out"));
        // Every document is kept as the answer held it, the huge one whole.
        const std::optional<StoredAccount> kept = Registry::get<LocalDatabase>().account();
        QVERIFY(kept);
        // Three here against two on show: p4 is stored although it cannot be mapped, and o7
        // likewise makes two orders instead of one.
        QCOMPARE(kept->products.size(), size_t(3));
        QCOMPARE(kept->products.back().field("description")->toString(), hugeText());
        QCOMPARE(kept->orders.size(), size_t(2));
        QTRY_COMPARE(navigator_->roots, QStringList{Navigator::kShellRoot});
    }

    // An answer cut off on its way keeps nothing of the download: the stored account and the
    // lists shown stay as the last download left them, and nothing of it stays in the file.
    void anAnswerCutOffKeepsTheAccountThatWasThere() {
        // Sets up the account that has to survive: the link L-owner with its three orders.
        DeviceConnectionHelper first(downloadServices(*navigator_));
        first.setShellDelay(10ms);
        runTask(first.getConnectedDeviceDetails("L-owner"));
        FaultRelay relay;
        const std::shared_ptr<FirestoreClient> cut = relay.client(project_);
        // The products come whole, the orders break off halfway.
        relay.failNext(":runQuery", FaultRelay::Fault::None);
        // The faults are taken in the order they are queued, one for each query, so the harmless
        // one above must come first to let the products through.
        relay.failNext(":runQuery", FaultRelay::Fault::CutAnswer);
        // Only the client differs. Database and holders are those of the first download, so
        // anything the second one wrote would be seen in them.
        DeviceConnectionHelper second(downloadServices(*navigator_, *cut));
        // Caught by hand because the status of the error is checked too, not just its type.
        try {
            runTask(second.getConnectedDeviceDetails("L-cashier"));
            QFAIL("the download went through");
        } catch (const CloudError& error) {
            QCOMPARE(error.status(), QStringLiteral("UNAVAILABLE"));
        }
        // One query for products and one for orders: the cut answer was not asked for again.
        QCOMPARE(relay.seen(":runQuery"), 2);
        QCOMPARE(Registry::get<LocalDatabase>().accountLinkId(), QStringLiteral("L-owner"));
        // The cashier's download would have left one order here, so three can only come from the
        // first account.
        QCOMPARE(Registry::get<LocalDatabase>().account()->orders.size(), size_t(3));
        QCOMPARE(Registry::get<OrdersController>().orders.value().size(), 3);
        SqliteConnection file(Registry::get<LocalDatabase>().path(), /*create*/ false);
        // Looks into the database file itself for anything named with this prefix, as leftovers
        // there would not show through the account read above.
        QCOMPARE(file.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE name LIKE 'downloaded_%'"),
                 0);
    }

    // Store ids that cannot stand as a single segment of a document path: they climb out of the
    // collection, add a segment or are empty.
    void hostileLinkIdsSendNoFurtherRequest_data() {
        QTest::addColumn<QString>("storeId");
        QTest::newRow("climb") << "../users/x";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("dotdot") << "..";
        QTest::newRow("empty") << "";
    }
    void hostileLinkIdsSendNoFurtherRequest() {
        QFETCH(QString, storeId);
        // The row's name is part of the id, so each row writes a link of its own into the shared
        // project, for example "L-hostile-climb".
        const QString linkId = QStringLiteral("L-hostile-%1").arg(QTest::currentDataTag());
        emulator::seed(Registry::get<FirestoreClient>(), "linked_devices", linkId,
                       linkFields("owner", storeId));
        // The link was written through the recorded client, so that request is dropped to leave
        // just those of the download.
        network_->sent.clear();
        QStringList lines;
        capturedLines = &lines;
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        // Also when a check below fails and returns early.
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        DeviceConnectionHelper helper(downloadServices(*navigator_));
        QVERIFY_THROWS_EXCEPTION(DocumentMappingError,
                                 runTask(helper.getConnectedDeviceDetails(linkId)));
        qInstallMessageHandler(previous);
        capturedLines = nullptr;

        // Only the link itself was read; nothing was asked of any other document.
        QCOMPARE(network_->sent.size(), 1);
        QVERIFY(network_->sent.first().body.contains(("linked_devices/" + linkId).toUtf8()));
        // The store id is refused before any holder is touched, so not even the first step of the
        // loader is shown.
        QVERIFY(events_.isEmpty());
        // The console has to name the field, or nobody could tell which part of the link is wrong.
        QVERIFY(lines.join("\n").contains("field \"storeid\""));
    }

  private:
    // Chosen once in initTestCase and used by all tests, so documents a test adds stay for the
    // ones after it.
    QString project_;
    std::unique_ptr<Registry::Scope> scope_;
    std::unique_ptr<LocalTillFolder> till_;
    std::shared_ptr<RecordingNetworkAccessManager> network_;
    RecordingNavigator* navigator_ = nullptr;
    // Names of the holders in the order they were updated, with the loader's text and counts at
    // that moment.
    QStringList events_;
};

// Runs with a QCoreApplication, so timers and network replies work without a display. The
// generated moc code is included below because the class with Q_OBJECT is declared in this source
// file.
QTEST_GUILESS_MAIN(TestAccountDownload)
#include "test_account_download.moc"
