// A linked till with no connection: it opens the shell from its database at once, sells,
// starts again still offline, and sends everything once the database is back.
#include <QDir>
#include <QTest>

#include "app/main_window.h"
#include "app/my_app.h"
#include "app/startup.h"
#include "cloud/firestore_client.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "emulator_seed.h"
#include "fake_tray_icon.h"
#include "fault_relay.h"
#include "helpers/methods.h"
#include "navigation/widget_navigator.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "run_task.h"
#include "storage/account_preload.h"
#include "storage/local_database.h"
#include "store_documents.h"
#include "sync/live_status.h"
#include "sync/sale_queue_status.h"
#include "test_environment.h"
#include "views/dashboard/anchor.h"

namespace {
const QString kDevice = QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f");

struct Shop {
    QString project;
    FirestoreClient cloud;
    explicit Shop(const QString& purpose)
        : project(emulator::freshProjectId(purpose)), cloud(emulator::config(project)) {
        using namespace store_documents;
        emulator::seed(cloud, QStringLiteral("store"), QStringLiteral("s1"),
                       store(QStringLiteral("Corner Shop"), QStringLiteral("o@shop.example")));
        emulator::seed(cloud, QStringLiteral("users"), QStringLiteral("u1"),
                       user(QStringLiteral("Ann"), QStringLiteral("o@shop.example")));
        emulator::seed(cloud, QStringLiteral("product"), QStringLiteral("P"),
                       product(QStringLiteral("s1"), QStringLiteral("Milk"), QStringLiteral("10")));
        emulator::seed(cloud, QStringLiteral("linked_devices"), QStringLiteral("link-1"),
                       {{QStringLiteral("linked_id"), emulator::str(kDevice)},
                        {QStringLiteral("userid"), emulator::str(QStringLiteral("u1"))},
                        {QStringLiteral("storeid"), emulator::str(QStringLiteral("s1"))},
                        {QStringLiteral("isConnected"), emulator::boolean(true)}});
    }
    // The account as this till downloaded it when it was linked, kept in its database, with
    // `more` products after the cloud's (kept only there).
    void keepAccountIn(const QString& folder, int more = 0) {
        StoredAccount account;
        account.linkId = QStringLiteral("link-1");
        account.store = runTask(cloud.get(QStringLiteral("store"), QStringLiteral("s1")));
        account.user = runTask(cloud.get(QStringLiteral("users"), QStringLiteral("u1")));
        account.products.push_back(
            runTask(cloud.get(QStringLiteral("product"), QStringLiteral("P"))));
        for (int i = 0; i < more; ++i) {
            FirestoreDocument product;
            product.id = QStringLiteral("more-%1").arg(i);
            product.name = QStringLiteral("projects/%1/databases/(default)/documents/product/%2")
                               .arg(project, product.id);
            product.fields = store_documents::product(
                QStringLiteral("s1"), QStringLiteral("Item %1").arg(i), QStringLiteral("5"));
            product.fields.insert(QStringLiteral("barcode"),
                                  emulator::str(QStringLiteral("77%1").arg(i)));
            account.products.push_back(product);
        }
        LocalDatabase(QDir(folder).filePath(LocalDatabase::kFileName)).saveAccount(account);
        LocalPreferences preferences(folder);
        preferences.load();
        preferences.write(LocalPreferences::kDeviceId, kDevice).waitForFinished();
    }
    QString stock() {
        return runTask(cloud.get(QStringLiteral("product"), QStringLiteral("P")))
            .field(QStringLiteral("quantity"))
            ->toString();
    }
};

std::unique_ptr<Startup> startTill(std::shared_ptr<Clock> clock = nullptr) {
    auto startup = std::make_unique<Startup>(
        QStringList{QStringLiteral("tallimo-pos")},
        Startup::Platform{std::make_shared<FakeTrayIcon>(), std::move(clock)});
    return startup;
}

// Lets a failed cloud request of the background refresh end before the till goes: the relay
// drops it at once and the refresh then waits at least half a second for its next try. A
// request still out when the client goes never resumes its coroutine.
bool settled() {
    return QTest::qWaitFor([] { return Registry::get<FirestoreClient>().pendingRequests() == 0; },
                           5000);
}

bool showsShell(Startup& startup) {
    auto* app = qobject_cast<MyApp*>(startup.window().root());
    return app && qobject_cast<Anchor*>(app->navigator().currentRoot());
}

std::unique_ptr<Startup> startTill(AccountPreload& preload) {
    return std::make_unique<Startup>(QStringList{QStringLiteral("tallimo-pos")},
                                     Startup::Platform{std::make_shared<FakeTrayIcon>(), nullptr},
                                     &preload);
}

void sellOne() {
    const ProductPtr milk = Registry::get<ProductsController>().products.value().front();
    Registry::get<CartController>().addToCart(std::make_shared<CartItemModel>(
        CartItemModel{milk, 1, Money::whole(10), Money(), QString()}));
    Methods methods;
    QVERIFY(runTask(methods.payNow(QStringLiteral("10"), QStringLiteral("0.0"), Money::whole(10),
                                   Money(), Money::whole(10))));
}
}  // namespace

class TestOfflineTill : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { REQUIRE_EMULATOR(); }

    void threeSalesOfflineAcrossARestartAreSentWhenTheDatabaseIsBack() {
        Shop shop(QStringLiteral("offline-till"));
        FaultRelay relay;  // made before the till points at it
        relay.setOffline(true);
        ScopedConfigDir config;
        shop.keepAccountIn(config.path());
        ScopedEnv project("TALLIMO_FIRESTORE_PROJECT", shop.project.toUtf8());
        ScopedEnv host("FIRESTORE_EMULATOR_HOST", relay.config(shop.project).emulatorHost.toUtf8());

        {
            const auto clock = std::make_shared<FakeClock>(QDateTime::currentDateTime());
            auto till = startTill(clock);
            QVERIFY(showsShell(*till));  // at once, from the database
            for (int i = 0; i < 3; ++i) {
                sellOne();
                clock->advance(std::chrono::seconds(1));  // order numbers of their own second
            }
            SaleQueueStatus& status = Registry::get<SaleQueueStatus>();
            QCOMPARE(status.unsentCount(), 3);
            QTRY_VERIFY(status.offline());
            QCOMPARE(queueStatusText(status), QStringLiteral("3 sales waiting (offline)"));
            QCOMPARE(Registry::get<ProductsController>().products.value().front()->quantity,
                     QStringLiteral("7"));
            QCOMPARE(Registry::get<OrdersController>().orders.value().size(), 3);
            QVERIFY(settled());
        }

        auto till = startTill();
        QVERIFY(showsShell(*till));
        SaleQueueStatus& status = Registry::get<SaleQueueStatus>();
        QCOMPARE(status.unsentCount(), 3);
        QCOMPARE(Registry::get<ProductsController>().products.value().front()->quantity,
                 QStringLiteral("7"));
        // Listed, unsent; the stored orders follow the first frame.
        QTRY_COMPARE(Registry::get<OrdersController>().orders.value().size(), 3);

        relay.setOffline(false);
        QTRY_COMPARE_WITH_TIMEOUT(status.state(), SaleQueueStatus::State::AllSent, 90000);
        QCOMPARE(queueStatusText(status), QStringLiteral("All sales sent"));
        QCOMPARE(int(runTask(shop.cloud.query(QStringLiteral("order"), {})).size()), 3);
        QCOMPARE(shop.stock(), QStringLiteral("7"));
        QVERIFY(showsShell(*till));  // the link is still there
    }

    // A product whose document the till can no longer read (the phone dropped its `cost`)
    // is left out of the live updates, but a sale of it made from the record the till holds
    // still reaches the cloud, lowers the stock and is marked sent; the queue goes on.
    void aSaleOfAProductThatCannotBeReadIsStillSent() {
        Shop shop(QStringLiteral("unreadable-product"));
        ScopedConfigDir config;
        shop.keepAccountIn(config.path());
        ScopedEnv project("TALLIMO_FIRESTORE_PROJECT", shop.project.toUtf8());
        ScopedEnv host("FIRESTORE_EMULATOR_HOST", emulator::host().toUtf8());
        auto till = startTill();
        QVERIFY(showsShell(*till));
        FirestoreFields unreadable = store_documents::product(
            QStringLiteral("s1"), QStringLiteral("Milk"), QStringLiteral("10"));
        unreadable.remove(QStringLiteral("cost"));
        emulator::seed(shop.cloud, QStringLiteral("product"), QStringLiteral("P"), unreadable);
        sellOne();
        sellOne();
        SaleQueueStatus& status = Registry::get<SaleQueueStatus>();
        QTRY_COMPARE_WITH_TIMEOUT(status.state(), SaleQueueStatus::State::AllSent, 30000);
        QCOMPARE(int(runTask(shop.cloud.query(QStringLiteral("order"), {})).size()), 2);
        QCOMPARE(shop.stock(), QStringLiteral("8"));
        QVERIFY(settled());
    }

    // A till that starts from its database follows the store live once it has found its
    // link, without downloading the store again.
    // A large catalogue read ahead as the start does: the shell shows its first products, and
    // the whole list soon after the first frame; a scan of a product not among the first
    // finds it at once.
    void aLargeCatalogueIsWholeSoonAfterTheFirstFrame_data() {
        QTest::addColumn<bool>("scanFirst");
        QTest::newRow("by itself") << false;
        QTest::newRow("a scan before") << true;
    }
    void aLargeCatalogueIsWholeSoonAfterTheFirstFrame() {
        QFETCH(bool, scanFirst);
        Shop shop(QStringLiteral("large-start"));
        ScopedConfigDir config;
        shop.keepAccountIn(config.path(), 1200);
        // Offline, so that no download or live update replaces the stored list.
        ScopedEnv project("TALLIMO_FIRESTORE_PROJECT", shop.project.toUtf8());
        ScopedEnv host("FIRESTORE_EMULATOR_HOST", "127.0.0.1:9");
        AccountPreload preload(config.path());
        auto till = startTill(preload);
        QVERIFY(showsShell(*till));
        auto& products = Registry::get<ProductsController>();
        QCOMPARE(products.products.value().size(), AccountPreload::kFirstProducts);
        QVERIFY(!products.listComplete());
        if (scanFirst) {
            const ProductPtr scanned = Methods().searchProductByBarcode(QStringLiteral("771150"));
            QVERIFY(scanned);
            QCOMPARE(scanned->name, QStringLiteral("Item 1150"));
            QCOMPARE(products.products.value().size(), qsizetype(1201));
        }
        QTRY_VERIFY_WITH_TIMEOUT(products.listComplete(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(
            Registry::get<FunctionalityController>().filteredProducts.value().size(),
            qsizetype(1201), 15000);
        QCOMPARE(products.products.value().back()->name, QStringLiteral("Item 1199"));
        QVERIFY(settled());
    }

    void aTillStartedFromItsDatabaseFollowsTheStoreLive() {
        Shop shop(QStringLiteral("started-live"));
        ScopedConfigDir config;
        shop.keepAccountIn(config.path());
        ScopedEnv project("TALLIMO_FIRESTORE_PROJECT", shop.project.toUtf8());
        auto till = startTill();
        QVERIFY(showsShell(*till));
        const ProductPtr milk = Registry::get<ProductsController>().products.value().front();
        QTRY_COMPARE_WITH_TIMEOUT(Registry::get<LiveStatus>().state(), LiveStatus::State::Live,
                                  15000);
        // Every followed query is current: the emulator may miss a write made before.
        QTRY_VERIFY_WITH_TIMEOUT(Registry::get<LocalDatabase>().value("listen/target/5"), 15000);
        runTask(shop.cloud.update(QStringLiteral("product"), QStringLiteral("P"),
                                  {{QStringLiteral("name"), emulator::str("Milk 1 l")},
                                   {QStringLiteral("quantity"), emulator::str("12")}}));
        QTRY_COMPARE_WITH_TIMEOUT(milk->name, QStringLiteral("Milk 1 l"), 15000);
        QCOMPARE(milk->quantity, QStringLiteral("12"));
        QVERIFY(showsShell(*till));
    }

    void aTillWhoseLinkIsGoneSendsItsSalesThenShowsTheLinkingScreen() {
        Shop shop(QStringLiteral("unlinked-till"));
        ScopedConfigDir config;
        shop.keepAccountIn(config.path());
        {
            // A sale made while this till was offline, still in its queue.
            FaultRelay relay;
            relay.setOffline(true);
            ScopedEnv project("TALLIMO_FIRESTORE_PROJECT", shop.project.toUtf8());
            ScopedEnv host("FIRESTORE_EMULATOR_HOST",
                           relay.config(shop.project).emulatorHost.toUtf8());
            auto till = startTill();
            sellOne();
            QVERIFY(settled());
        }
        runTask(
            shop.cloud.deleteDocument(QStringLiteral("linked_devices"), QStringLiteral("link-1")));
        ScopedEnv project("TALLIMO_FIRESTORE_PROJECT", shop.project.toUtf8());
        auto till = startTill();
        auto* app = qobject_cast<MyApp*>(till->window().root());
        QTRY_VERIFY_WITH_TIMEOUT(!qobject_cast<Anchor*>(app->navigator().currentRoot()), 30000);
        QCOMPARE(Registry::get<SaleQueueStatus>().unsentCount(), 0);  // sent first
        QCOMPARE(int(runTask(shop.cloud.query(QStringLiteral("order"), {})).size()), 1);
        QCOMPARE(shop.stock(), QStringLiteral("9"));
        QVERIFY(!Registry::get<LocalDatabase>().hasAccount());
    }
};

QTEST_MAIN(TestOfflineTill)
#include "test_offline_till.moc"
