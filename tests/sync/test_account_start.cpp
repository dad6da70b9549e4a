#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "cloud/firestore_client.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "sale/product_filter.h"
#include "sale/sale_catalog.h"
#include "storage/local_database.h"
#include "store_documents.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"

namespace {

constexpr int kStored = 1500;
constexpr qsizetype kFirst = 1000;

FirestoreDocument product(int number) {
    const QString id = QStringLiteral("p%1").arg(number);
    FirestoreFields fields = store_documents::product(
        QStringLiteral("s1"), QStringLiteral("Product ") + id, QStringLiteral("10"));
    fields.insert(QStringLiteral("barcode"),
                  FirestoreValue::string(QStringLiteral("600%1").arg(number)));
    // The last products bring a category of their own.
    if (number >= kStored - 10) {
        fields.insert(QStringLiteral("category"), FirestoreValue::string(QStringLiteral("Tools")));
    }
    return store_documents::document(QStringLiteral("product"), id, std::move(fields));
}

StoredAccount storedAccount(int products) {
    StoredAccount made;
    made.linkId = QStringLiteral("L1");
    made.store = store_documents::document(
        QStringLiteral("store"), QStringLiteral("s1"),
        store_documents::store(QStringLiteral("Corner Shop"), QStringLiteral("o@shop.example")));
    made.user = store_documents::document(
        QStringLiteral("users"), QStringLiteral("u1"),
        store_documents::user(QStringLiteral("Ann"), QStringLiteral("o@shop.example")));
    for (int i = 0; i < products; ++i) {
        made.products.push_back(product(i));
    }
    return made;
}

QStringList idsOf(const QList<ProductPtr>& products) {
    QStringList ids;
    for (const ProductPtr& product : products) {
        ids.append(product->productId);
    }
    return ids;
}

// The local side of a till as a start makes it, over a large stored catalogue; nothing
// reaches a cloud (the queue is not started).
struct Till {
    Till()
        : path(QDir(folder.path()).filePath(LocalDatabase::kFileName)),
          database(path),
          cloud(FirestoreConfig{QStringLiteral("start"), QStringLiteral("127.0.0.1:9")}),
          queue(database, cloud, status),
          account(database, queue, status, {store, user, products, orders}),
          catalog(products) {
        database.saveAccount(storedAccount(kStored));
    }

    // What the start reads before the database opens: the first products alone.
    void loadFirstProducts() {
        std::optional<StoredAccountStart> start = LocalDatabase::readAccountStart(path, kFirst);
        QVERIFY(start && start->restAfter);
        QList<ProductPtr> first = start->products;
        QStringList categories = start->categories;
        QVERIFY(account.load(std::move(start), LocalAccount::Orders::ReadWhenAsked));
        catalog.adoptCategories(first, std::move(categories));
    }

    QTemporaryDir folder;
    QString path;
    LocalDatabase database;
    StoreController store;
    UserController user;
    ProductsController products;
    OrdersController orders;
    FirestoreClient cloud;
    SaleQueueStatus status;
    SaleQueue queue;
    LocalAccount account;
    SaleCatalog catalog;
};

QStringList allIds() {
    QStringList ids;
    for (int i = 0; i < kStored; ++i) {
        ids.append(QStringLiteral("p%1").arg(i));
    }
    return ids;
}

}  // namespace

class TestAccountStart : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The first frame shows the first products and every category; the rest follow from a
    // worker, with the shown stock of a sale still waiting to be sent taken off.
    void theRestOfALargeCatalogueFollowsTheFirstProducts() {
        Till till;
        QueuedSale sale;
        sale.orderId = QStringLiteral("waiting");
        sale.order.insert(QStringLiteral("orderNo"),
                          FirestoreValue::string(QStringLiteral("ORD-1")));
        sale.decrements.append({QStringLiteral("p1400"), 3});
        till.database.saveSale(sale);
        till.queue.refreshStatus();

        till.loadFirstProducts();
        QCOMPARE(till.products.products.value().size(), kFirst);
        QVERIFY(!till.products.listComplete());
        QCOMPARE(till.catalog.categories(), (QStringList{"Food", "Tools"}));

        QSignalSpy whole(&till.account, &LocalAccount::productsWhole);
        QSignalSpy announced(&till.products, &Holder::updated);
        till.account.readRestOfProducts();
        QVERIFY(whole.wait(10000));
        QCOMPARE(announced.count(), 1);
        QVERIFY(till.products.listComplete());
        const QList<ProductPtr>& shown = till.products.products.value();
        QCOMPARE(idsOf(shown), allIds());
        QCOMPARE(shown.at(1400)->quantity, QStringLiteral("7"));
        QCOMPARE(shown.at(1401)->quantity, QStringLiteral("10"));
        QCOMPARE(till.catalog.categories(), (QStringList{"Food", "Tools"}));
    }

    // A scan or a search before the rest is read waits for it instead of answering from the
    // first products alone; the rest is shown once.
    void aLookupBeforeTheRestWaitsForIt_data() {
        QTest::addColumn<bool>("readStarted");
        QTest::newRow("before the read began") << false;
        QTest::newRow("while it is read") << true;
    }
    void aLookupBeforeTheRestWaitsForIt() {
        QFETCH(bool, readStarted);
        Till till;
        till.loadFirstProducts();
        QSignalSpy whole(&till.account, &LocalAccount::productsWhole);
        if (readStarted) {
            till.account.readRestOfProducts();
        }
        const ProductPtr scanned = till.catalog.productByBarcode(QStringLiteral("6001450"));
        QVERIFY(scanned);
        QCOMPARE(scanned->productId, QStringLiteral("p1450"));
        QCOMPARE(whole.count(), 1);
        QCOMPARE(till.catalog.filter(QStringLiteral("p1499"), {sale::kAllCategories}).size(), 1);
        QCoreApplication::processEvents();  // the worker's own delivery finds it done
        QCOMPARE(whole.count(), 1);
        QCOMPARE(till.products.products.value().size(), qsizetype(kStored));
    }

    // A download that replaces the account meanwhile is not followed by the old rest.
    void aDownloadMeanwhileReplacesTheRest() {
        Till till;
        till.loadFirstProducts();
        QSignalSpy whole(&till.account, &LocalAccount::productsWhole);
        till.account.readRestOfProducts();
        till.account.keep(storedAccount(3));
        QCoreApplication::processEvents();  // the old read's delivery (keep() ended its thread)
        QCOMPARE(idsOf(till.products.products.value()), (QStringList{"p0", "p1", "p2"}));
        QVERIFY(till.products.listComplete());
        QCOMPARE(whole.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestAccountStart)
#include "test_account_start.moc"
