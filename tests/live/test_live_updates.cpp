#include <array>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "cloud/listen_client.h"
#include "composition/returns_setup.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "emulator_seed.h"
#include "grpc_listen_transport.h"
#include "models/cart_item_model.h"
#include "returns/returns_book.h"
#include "run_task.h"
#include "storage/local_database.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/returns_download.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"
#include "test_environment.h"

using emulator::boolean;
using emulator::str;

namespace {

constexpr int kWait = 15000;
constexpr int kProducts = 30;

FirestoreFields storeFields(const QString& name) {
    FirestoreFields fields;
    for (const char* field : {"description", "address", "district", "province", "area", "logo",
                              "printer_mac", "datetime", "street", "cover", "phone", "location"}) {
        fields.insert(field, str(field));
    }
    fields.insert("name", str(name));
    fields.insert("email", str("owner@shop.zm"));
    fields.insert("hasDelivery", boolean(false));
    fields.insert("isOnline", boolean(true));
    return fields;
}

FirestoreFields productFields(const QString& name, const QString& price, const QString& stock) {
    return {{"store_id", str("s1")},
            {"name", str(name)},
            {"description", str("")},
            {"category", str("Food")},
            {"images", FirestoreValue::array({})},
            {"stock_quantity", str("9")},
            {"price", str(price)},
            {"quantity", str(stock)},
            {"tax", str("0")},
            {"cost", str("1")}};
}

FirestoreFields orderFields(const QString& user, const QString& total) {
    return {{"orderNo", str("ORD-" + total)},
            {"products", FirestoreValue::array({})},
            {"datetime", str("2024-05-01 14:03:27.123")},
            {"quantity", str("0")},
            {"total", str(total)},
            {"tax", str("0")},
            {"subtotal", str(total)},
            {"cash", str(total)},
            {"change", str("0")},
            {"customer", str("")},
            {"user", str(user)},
            {"storeId", str("s1")}};
}

// A return of `orderId` by `user`'s till, one loaf back to stock.
FirestoreFields refundFields(const QString& orderId, const QString& user, const QString& total) {
    const FirestoreFields line{{"productId", str("p1")},   {"qty", str("1")},
                               {"name", str("Product 1")}, {"price", str(total)},
                               {"tax", str("0.0")},        {"restock", boolean(true)}};
    return {{"orderId", str(orderId)},
            {"orderNo", str("ORD-" + orderId)},
            {"datetime", str("2024-05-01 15:00:00.000")},
            {"products", FirestoreValue::array({FirestoreValue::map(line)})},
            {"subtotal", str(total)},
            {"tax", str("0.0")},
            {"total", str(total)},
            {"reason", str("Damaged")},
            {"user", str(user)},
            {"storeId", str("s1")}};
}

ProductPtr productById(const ProductsController& products, const QString& id) {
    for (const ProductPtr& product : products.products.value()) {
        if (product->productId == id) {
            return product;
        }
    }
    return nullptr;
}

// One till: its holders, its local database and sale queue, and its live updates, as
// start-up makes them.
struct Till {
    Till(const QString& project, const QString& databasePath)
        : database(databasePath),
          cloud(emulator::config(project)),
          queue(database, cloud, status),
          account(database, queue, status, {store, user, products, orders}),
          client(emulator::config(project), &transport),
          live(client, database, account) {}

    // What a start from the local database does: the holders from the stored account.
    LiveAccount loadStored() {
        account.load();
        return LiveAccount::fromStored(*database.account());
    }

    // A sale of `units` of `product` that the queue has not sent (it is not started); the
    // shown stock follows the queue's count of waiting units.
    void sellWithoutSending(const QString& orderId, const ProductPtr& product, int units) {
        QueuedSale sale;
        sale.orderId = orderId;
        sale.order = orderFields("u1", "20");
        sale.decrements.append({product->productId, units});
        database.saveSale(sale);
        queue.refreshStatus();
    }

    GrpcListenTransport transport;
    LocalDatabase database;
    StoreController store;
    UserController user;
    ProductsController products;
    OrdersController orders;
    FirestoreClient cloud;
    SaleQueueStatus status;
    SaleQueue queue;
    LocalAccount account;
    ListenClient client;
    LiveUpdates live;
};

// The resume point each of the first five queries has in a till's database (empty when none).
using ResumePoints = std::array<QString, 5>;
ResumePoints resumePoints(const Till& till) {
    ResumePoints points;
    for (int target = LiveUpdates::kLinkTarget; target <= LiveUpdates::kOrdersTarget; ++target) {
        points[size_t(target - 1)] =
            till.database.value(QStringLiteral("listen/target/%1").arg(target)).value_or(QString());
    }
    return points;
}

// A query's resume point is kept only once it is current, in the round that applies what came
// before it: a new point for every query means that all they first sent is in.
bool waitForNewResumePoints(const Till& till, const ResumePoints& before) {
    return QTest::qWaitFor(
        [&] {
            const ResumePoints now = resumePoints(till);
            for (size_t i = 0; i < now.size(); ++i) {
                if (now[i].isEmpty() || now[i] == before[i]) {
                    return false;
                }
            }
            return true;
        },
        kWait);
}

}  // namespace

class TestLiveUpdates : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        REQUIRE_EMULATOR();
        project_ = emulator::freshProjectId(QStringLiteral("live"));
        rest_ = std::make_unique<FirestoreClient>(emulator::config(project_));
        emulator::seed(*rest_, "store", "s1", storeFields("Corner Shop"));
        emulator::seed(*rest_, "users", "u1",
                       {{"email", str("cashier@shop.zm")},
                        {"displayName", str("Chanda")},
                        {"photo", str("")},
                        {"datetime", str("")},
                        {"isAdmin", boolean(false)}});
        emulator::seed(
            *rest_, "linked_devices", "L1",
            {{"linked_id", str("device-1")}, {"userid", str("u1")}, {"storeid", str("s1")}});
        std::vector<emulator::SeedDocument> products;
        for (int i = 1; i <= kProducts; ++i) {
            products.push_back({QStringLiteral("p%1").arg(i),
                                productFields(QStringLiteral("Product %1").arg(i), "10", "5")});
        }
        emulator::seed(*rest_, "product", products);
        emulator::seed(*rest_, "order",
                       {{"o1", orderFields("u1", "10")}, {"o2", orderFields("u2", "20")}});
    }
    void cleanup() {
        rest_.reset();
        if (!project_.isEmpty()) {
            emulator::clearProject(project_);
        }
    }

    // What the phone and another till change shows in a linked till's holders, and is kept in
    // its local database for the next start.
    void changesReachTheHoldersAndTheDatabase() {
        Till till(project_, dir_.filePath("changes.db"));
        QSignalSpy current(&till.client, &ListenClient::targetCurrent);
        till.live.begin(download(till));
        // Changed once every query is being followed: the emulator may miss a write that
        // lands while it still sets a query up.
        QTRY_COMPARE_WITH_TIMEOUT(current.count(), 6, kWait);

        // A cart line made before the change keeps its price and sees the new stock.
        const ProductPtr soap = productById(till.products, "p1");
        const CartItemModel line{soap, 1, *Money::parse(soap->price), Money(), QString()};

        runTask(rest_->update(
            "product", "p1",
            {{"price", str("12.5")}, {"quantity", str("0")}, {"name", str("Soap XL")}}));
        runTask(rest_->create("product", "p31", productFields("Sugar", "30", "3")));
        runTask(rest_->deleteDocument("product", "p2"));
        runTask(rest_->create("order", "o3", orderFields("u1", "30")));  // by another till
        runTask(rest_->create("order", "o4", orderFields("u2", "40")));  // not this cashier's
        runTask(rest_->update("store", "s1", {{"name", str("Corner Shop II")}}));

        QTRY_COMPARE_WITH_TIMEOUT(soap->price, QStringLiteral("12.5"), kWait);
        QCOMPARE(productById(till.products, "p1"), soap);  // the same record
        QCOMPARE(soap->name, QStringLiteral("Soap XL"));
        QCOMPARE(soap->quantity, QStringLiteral("0"));
        QCOMPARE(line.price.text(), QStringLiteral("10.0"));  // the price it was added with
        QTRY_VERIFY_WITH_TIMEOUT(productById(till.products, "p31"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!productById(till.products, "p2"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(till.orders.orders.value().size(), 2, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(till.store.store.value()->name, QStringLiteral("Corner Shop II"),
                                  kWait);
        // Five changes are this till's; the other cashier's sale is not.
        QTRY_COMPARE_WITH_TIMEOUT(till.live.documentsApplied(), 5, kWait);

        // An order changed in the cloud is replaced in its place, one deleted leaves, and the
        // figures kept over the orders follow.
        runTask(rest_->update("order", "o3", {{"total", str("35")}}));
        runTask(rest_->deleteDocument("order", "o1"));
        QTRY_COMPARE_WITH_TIMEOUT(till.orders.orders.value().size(), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(till.orders.orders.value().figures().totals.text(),
                                  QStringLiteral("35.0"), kWait);
        QCOMPARE(till.orders.orders.value().front()->id, QStringLiteral("o3"));
        QCOMPARE(till.orders.orders.value().figures().orders, 1);

        till.live.end();
        const StoredAccount stored = *till.database.account();
        QStringList ids;
        for (const FirestoreDocument& product : stored.products) {
            ids.append(product.id);
        }
        QVERIFY(ids.contains("p31"));
        QVERIFY(!ids.contains("p2"));
        QCOMPARE(ids.size(), kProducts);
        QCOMPARE(stored.orders.size(), size_t(1));
        QCOMPARE(storeFromDocument(stored.store)->name, QStringLiteral("Corner Shop II"));
    }

    // A product's shown stock is the cloud's less this till's sales not in the cloud yet, also
    // when the phone changes that stock while a sale waits.
    void aLiveStockChangeKeepsTheWaitingUnitsOff() {
        Till till(project_, dir_.filePath("waiting.db"));
        QSignalSpy current(&till.client, &ListenClient::targetCurrent);
        till.live.begin(download(till));
        QTRY_COMPARE_WITH_TIMEOUT(current.count(), 6, kWait);
        const ProductPtr soap = productById(till.products, "p1");
        QCOMPARE(soap->quantity, QStringLiteral("5"));

        till.sellWithoutSending(QStringLiteral("own-1"), soap, 2);
        QCOMPARE(soap->quantity, QStringLiteral("3"));

        runTask(rest_->update("product", "p1", {{"quantity", str("8")}}));
        QTRY_COMPARE_WITH_TIMEOUT(productById(till.products, "p1")->quantity, QStringLiteral("6"),
                                  kWait);
        QCOMPARE(productById(till.products, "p1"), soap);

        // Sent: the cloud took the 2 off its 8; the till shows the cloud's stock.
        till.queue.start();
        QTRY_COMPARE_WITH_TIMEOUT(till.status.unsentCount(), 0, kWait);
        const FirestoreDocument cloudSoap = runTask(rest_->get("product", "p1"));
        const QString cloudStock = cloudSoap.field("quantity")->toString();
        QCOMPARE(cloudStock, QStringLiteral("6"));
        // The sale's own change comes back live.
        QTRY_COMPARE_WITH_TIMEOUT(till.database.versions().products.value("p1"),
                                  cloudSoap.updateTime, kWait);
        QCOMPARE(soap->quantity, cloudStock);
    }

    // A start from the local database keeps each product's stored stock from before anything
    // was sold: a live change of another product shows a waiting sale's units off once.
    void aStartFromTheDatabaseKeepsTheStoredStock() {
        const QString path = dir_.filePath(QStringLiteral("stored-stock.db"));
        {
            Till first(project_, path);
            first.live.begin(download(first));
            QTRY_VERIFY_WITH_TIMEOUT(first.database.value("listen/target/4").has_value(), kWait);
            first.live.end();
        }
        Till till(project_, path);
        QSignalSpy current(&till.client, &ListenClient::targetCurrent);
        till.live.begin(till.loadStored());
        QTRY_COMPARE_WITH_TIMEOUT(current.count(), 6, kWait);
        const ProductPtr soap = productById(till.products, "p1");
        QCOMPARE(soap->quantity, QStringLiteral("5"));

        till.sellWithoutSending(QStringLiteral("own-2"), soap, 2);

        runTask(rest_->update("product", "p2", {{"quantity", str("9")}}));
        QTRY_COMPARE_WITH_TIMEOUT(productById(till.products, "p2")->quantity, QStringLiteral("9"),
                                  kWait);
        QCOMPARE(soap->quantity, QStringLiteral("3"));  // 5 stored, 2 waiting
    }

    // A restart resumes each query where the last run stopped: what changed meanwhile is
    // applied, nothing else. The service sends only the changes; the emulator sends a resumed
    // query whole again, which is then told apart by each document's update time.
    void aRestartAppliesOnlyWhatChanged_data() {
        QTest::addColumn<int>("changed");
        QTest::newRow("nothing changed") << 0;
        QTest::newRow("10 products changed") << 10;
    }
    void aRestartAppliesOnlyWhatChanged() {
        QFETCH(int, changed);
        const QString path = dir_.filePath(QStringLiteral("restart-%1.db").arg(changed));
        {
            Till first(project_, path);
            first.live.begin(download(first));
            QTRY_VERIFY_WITH_TIMEOUT(first.database.value("listen/target/4").has_value() &&
                                         first.database.value("listen/target/5").has_value(),
                                     kWait);
            first.live.end();
        }
        for (int i = 1; i <= changed; ++i) {
            runTask(rest_->update("product", QStringLiteral("p%1").arg(i), {{"price", str("11")}}));
        }

        Till second(project_, path);
        const ResumePoints before = resumePoints(second);
        second.live.begin(second.loadStored());
        QVERIFY(waitForNewResumePoints(second, before));
        qInfo("restart after %d changes: %lld documents in the answers, %lld applied", changed,
              second.client.documentsReceived(), second.live.documentsApplied());
        QCOMPARE(second.live.documentsApplied(), qint64(changed));
        QCOMPARE(second.products.products.value().size(), kProducts);
        for (int i = 1; i <= changed; ++i) {
            QCOMPARE(productById(second.products, QStringLiteral("p%1").arg(i))->price,
                     QStringLiteral("11"));
        }
    }

    // A return another till takes of this cashier's sale reaches this till's returns book while
    // it runs; another cashier's does not. Both the read at the start and the live one keep
    // each return once.
    void anotherTillsReturnArrivesLive() {
        runTask(rest_->create("refund", "R0", refundFields("o1", "u1", "4.0")));  // before
        Till till(project_, dir_.filePath("returns.db"));
        ReturnsBook book(till.database);
        ReturnsDownload returns(till.cloud, till.database);
        connect(&returns, &ReturnsDownload::kept, &book,
                [&book](const QString& storeId) { book.reload(storeId); });
        followReturns(till.live, returns);
        QSignalSpy current(&till.client, &ListenClient::targetCurrent);
        till.live.begin(download(till));
        QTRY_COMPARE_WITH_TIMEOUT(current.count(), 6, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(book.returns().size(), 1, kWait);

        runTask(rest_->create("refund", "R1", refundFields("o1", "u1", "6.5")));
        runTask(rest_->create("refund", "R2", refundFields("o2", "u2", "9.0")));
        QTRY_COMPARE_WITH_TIMEOUT(book.of("o1").size(), 2, kWait);
        QCOMPARE(book.of("o1")[1]->total, *Money::parse(u"6.5"));
        QVERIFY(!book.of("o1")[1]->takenHere);
        QVERIFY(book.of("o2").isEmpty());
        QCOMPARE(till.database.knownReturns().size(), size_t(2));
    }

    // The phone unlinks the till: it is told, once, and listens no more.
    void aDeletedLinkIsReported() {
        Till till(project_, dir_.filePath("unlink.db"));
        QSignalSpy deleted(&till.live, &LiveUpdates::linkDeleted);
        till.live.begin(download(till));
        QVERIFY(waitForNewResumePoints(till, resumePoints(till)));
        QCOMPARE(deleted.count(), 0);
        emulator::removeWatched(*rest_, "linked_devices", "L1");
        QTRY_COMPARE_WITH_TIMEOUT(deleted.count(), 1, kWait);
        QVERIFY(!till.live.isRunning());
        QCOMPARE(till.client.state(), ListenClient::State::Stopped);
    }

  private:
    // The account download as the till does it: the link, the store, the user and the two
    // queries, into the holders and the local database.
    LiveAccount download(Till& till) {
        const FirestoreDocument store = runTask(rest_->get("store", "s1"));
        const FirestoreDocument user = runTask(rest_->get("users", "u1"));
        QList<FieldFilter> productFilters{{QStringLiteral("store_id"), str("s1")}};
        const QueryResponse products = runTask(rest_->queryResponse("product", productFilters));
        QList<FieldFilter> orderFilters{{QStringLiteral("storeId"), str("s1")},
                                        {QStringLiteral("user"), str("u1")}};
        const QueryResponse orders = runTask(rest_->queryResponse("order", orderFilters));
        StoredAccount account{"L1", store, user, products.documents(), orders.documents()};
        till.database.saveAccount(account);
        LiveAccount live = till.loadStored();
        live.productsReadTime = products.readTime();
        live.ordersReadTime = orders.readTime();
        return live;
    }

    QTemporaryDir dir_;
    QString project_;
    std::unique_ptr<FirestoreClient> rest_;
};

QTEST_GUILESS_MAIN(TestLiveUpdates)
#include "test_live_updates.moc"
