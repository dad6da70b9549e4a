// Live updates against the Firestore emulator (needs FIRESTORE_EMULATOR_HOST):
//  1. a REST write of a product's price until the new price is in the till's products
//     holder, over `writes` writes (median, 99th percentile), beside one REST round trip (a
//     read of one document) measured in the same run;
//  2. the documents a restart reads with nothing changed and with 1 % of the products
//     changed: counted from the answers of the stream, and those that changed something;
//  3. the same write on the large store (the emulator answers every change of a query with
//     the whole query, so this grows with the catalogue there; the service sends one document).
//  Or, with "start": the time from start to the shell of a till whose local database holds
//  `products` products and `orders` orders, beside a minimal Qt window's start in the same run
//  (new processes, alternately; needs no database; run it on a display, see bench/RESULTS.md).
//
//   bench_live [writes=100] [products=20000]
//   bench_live start [pairs=10] [products=20000] [orders=100000]
//   bench_live prepare FOLDER [products=20000] [orders=100000]   (the start's config folder,
//     kept for profiling: TALLIMO_CONFIG_DIR=FOLDER tallimo-pos)
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "cloud/listen_client.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "first_frame.h"
#include "grpc_listen_transport.h"
#include "preferences/local_preferences.h"
#include "storage/local_database.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"

namespace {

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto nearest = static_cast<size_t>(std::lround(p * double(values.size() - 1)));
    const size_t at = std::min(values.size() - 1, nearest);
    return values[at];
}

template <typename T>
T await(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

// Runs the event loop until `done` holds or `timeoutMs` passed; false on timeout.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

FirestoreFields productFields(int i, const QString& price) {
    const auto str = [](const QString& text) { return FirestoreValue::string(text); };
    return {{"store_id", str("s1")},
            {"name", str(QStringLiteral("Product %1").arg(i))},
            {"description", str("")},
            {"category", str("Food")},
            {"images", FirestoreValue::array({})},
            {"stock_quantity", str("9")},
            {"price", str(price)},
            {"quantity", str("5")},
            {"tax", str("0")},
            {"cost", str("1")}};
}

FirestoreFields userFields() {
    return {{"email", FirestoreValue::string("email")},
            {"displayName", FirestoreValue::string("Bench")},
            {"photo", FirestoreValue::string("")},
            {"datetime", FirestoreValue::string("")},
            {"isAdmin", FirestoreValue::boolean(false)}};
}

FirestoreFields storeFields() {
    FirestoreFields fields;
    for (const char* field :
         {"name", "description", "address", "district", "province", "area", "logo", "printer_mac",
          "datetime", "street", "cover", "phone", "location", "email"}) {
        fields.insert(field, FirestoreValue::string(field));
    }
    fields.insert("hasDelivery", FirestoreValue::boolean(false));
    fields.insert("isOnline", FirestoreValue::boolean(true));
    return fields;
}

void seedProducts(FirestoreClient& client, int count, const QString& price) {
    std::vector<FirestoreWrite> writes;
    for (int i = 1; i <= count; ++i) {
        writes.push_back(FirestoreWrite::set(
            {QStringLiteral("product"), QStringLiteral("p%1").arg(i)}, productFields(i, price)));
        if (writes.size() == 500 || i == count) {
            await(client.commit(std::exchange(writes, {})));
        }
    }
}

// One till as start-up makes it: holders, local database, sale queue, local account and
// live updates.
struct Till {
    Till(const FirestoreConfig& config, const QString& path)
        : database(path),
          cloud(config),
          queue(database, cloud, status),
          account(database, queue, status, {store, user, products, orders}),
          client(config, &transport),
          live(client, database, account) {}

    // A start from the local database: the holders from the stored account, and live updates
    // resumed from the stored points until every target is current again.
    void resume() {
        account.load();
        int current = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&client, &ListenClient::targetCurrent, [&current] { ++current; });
        live.begin(LiveAccount::fromStored(*database.account()));
        waitUntil([&] { return current >= 6; });
        QObject::disconnect(counting);
    }

    ProductPtr product(const QString& id) const {
        for (const ProductPtr& candidate : products.products.value()) {
            if (candidate->productId == id) {
                return candidate;
            }
        }
        return nullptr;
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

// Downloads the account into the till as the linking does, and starts live updates.
void downloadAndListen(FirestoreClient& rest, Till& till) {
    const FirestoreDocument store = await(rest.get("store", "s1"));
    const FirestoreDocument user = await(rest.get("users", "u1"));
    QList<FieldFilter> filters{{QStringLiteral("store_id"), FirestoreValue::string("s1")}};
    const QueryResponse products = await(rest.queryResponse("product", filters));
    const StoredAccount stored{"L1", store, user, products.documents(), {}};
    till.account.keep(stored);
    LiveAccount account = LiveAccount::fromStored(stored);
    account.productsReadTime = products.readTime();
    till.live.begin(account);
}

// A restart from the local database: the counts of one resumed run until every target is
// current again.
void restart(const FirestoreConfig& config, const QString& path, const char* what) {
    Till till(config, path);
    QElapsedTimer timer;
    timer.start();
    till.resume();
    QCoreApplication::processEvents();
    std::printf("restart, %s: %lld documents in the answers, %lld changed something, %.0f ms\n",
                what, till.client.documentsReceived(), till.live.documentsApplied(),
                double(timer.elapsed()));
}

// Writes a new price of product `idOf(i)` over REST, `count` times, and times each until the
// till's record shows it; empty when one never arrives within `timeoutMs`.
std::vector<double> timeWrites(FirestoreClient& rest, Till& till, int count,
                               const std::function<QString(int)>& idOf, const char* cents,
                               int timeoutMs) {
    std::vector<double> latencies;
    for (int i = 0; i < count; ++i) {
        const QString id = idOf(i);
        const QString price = QStringLiteral("%1.%2").arg(100 + i).arg(QLatin1String(cents));
        const ProductPtr product = till.product(id);
        QElapsedTimer timer;
        timer.start();
        await(rest.update("product", id, {{"price", FirestoreValue::string(price)}}));
        if (!product || !waitUntil([&] { return product->price == price; }, timeoutMs)) {
            std::fprintf(stderr, "write %d to %s never arrived\n", i, qPrintable(id));
            return {};
        }
        latencies.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return latencies;
}

// A config folder as a linked till leaves it: its device code, and an account of `products`
// products and `orders` orders (sales spread over the last year) in its local database.
void keepLargeAccount(const QString& folder, int productCount, int orderCount) {
    const auto str = [](const QString& text) { return FirestoreValue::string(text); };
    const auto document = [](const QString& collection, const QString& id, FirestoreFields fields) {
        FirestoreDocument made;
        made.name = collection + QLatin1Char('/') + id;
        made.id = id;
        made.fields = std::move(fields);
        made.updateTime = QStringLiteral("2026-01-01T00:00:00.000000Z");
        return made;
    };
    StoredAccount account;
    account.linkId = QStringLiteral("L1");
    FirestoreFields store = storeFields();
    store.insert("name", str("Bench Store"));
    account.store = document(QStringLiteral("store"), QStringLiteral("s1"), store);
    account.user = document(QStringLiteral("users"), QStringLiteral("u1"), userFields());
    for (int i = 1; i <= productCount; ++i) {
        account.products.push_back(
            document(QStringLiteral("product"), QStringLiteral("p%1").arg(i),
                     productFields(i, QStringLiteral("%1.50").arg(1 + i % 200))));
    }
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 1; i <= orderCount; ++i) {
        FirestoreFields line{{"productId", str(QStringLiteral("p%1").arg(1 + i % productCount))},
                             {"qty", str("2")}};
        const QString when =
            now.addSecs(-qint64(i) * 315).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        account.orders.push_back(
            document(QStringLiteral("order"), QStringLiteral("o%1").arg(i),
                     {{"orderNo", str(QStringLiteral("ORD-%1").arg(i))},
                      {"products", FirestoreValue::array({FirestoreValue::map(line)})},
                      {"datetime", str(when)},
                      {"quantity", str("1")},
                      {"total", str("21.0")},
                      {"tax", str("0")},
                      {"subtotal", str("21.0")},
                      {"cash", str("30.0")},
                      {"change", str("9.0")},
                      {"customer", str("")},
                      {"user", str("u1")},
                      {"storeId", str("s1")}}));
    }
    LocalDatabase(QDir(folder).filePath(LocalDatabase::kFileName)).saveAccount(account);
    LocalPreferences preferences(folder);
    preferences.load();
    preferences
        .write(LocalPreferences::kDeviceId, QUuid::createUuid().toString(QUuid::WithoutBraces))
        .waitForFinished();
}

int benchStart(int argc, char** argv) {
    const auto argument = [&](int index, int fallback) {
        return argc > index ? std::max(1, QString::fromLocal8Bit(argv[index]).toInt()) : fallback;
    };
    const int pairs = argument(2, 10);
    const int productCount = argument(3, 20000);
    const int orderCount = argument(4, 100000);
    QTemporaryDir config;
    keepLargeAccount(config.path(), productCount, orderCount);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    environment.insert(QStringLiteral("TALLIMO_CONFIG_DIR"), config.path());
    // The start must not wait for the network: the database is a closed port.
    environment.insert(QStringLiteral("FIRESTORE_EMULATOR_HOST"), QStringLiteral("127.0.0.1:9"));
    environment.insert(QStringLiteral("TALLIMO_FIRESTORE_PROJECT"), QStringLiteral("bench-live"));
    environment.insert(QStringLiteral("TALLIMO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    const QByteArray title = QStringLiteral(
                                 "start to the shell, %1 products and %2 orders in the "
                                 "local database")
                                 .arg(productCount)
                                 .arg(orderCount)
                                 .toUtf8();
    return compareStarts(title.constData(), environment, pairs) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "start") {
        return benchStart(argc, argv);
    }
    if (argc > 2 && QByteArray(argv[1]) == "prepare") {
        const auto argument = [&](int index, int fallback) {
            return argc > index ? std::max(1, QString::fromLocal8Bit(argv[index]).toInt())
                                : fallback;
        };
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        keepLargeAccount(QString::fromLocal8Bit(argv[2]), argument(3, 20000), argument(4, 100000));
        return 0;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("tallimo.sync.info=false"));
    const int writes = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100;
    const int productCount =
        argc > 2 ? std::max(100, QString::fromLocal8Bit(argv[2]).toInt()) : 20000;
    const QString host = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST");
    if (host.isEmpty()) {
        std::fprintf(stderr,
                     "FIRESTORE_EMULATOR_HOST is not set (scripts/bench live starts one)\n");
        return 1;
    }
    QTemporaryDir folder;
    FirestoreConfig config;
    config.emulatorHost = host;

    // ---- 1. latency of one change, on a small store (the emulator sends a whole query
    // again on every change, so its time grows with the catalogue; the service does not) ----
    config.projectId =
        QStringLiteral("bench-live-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    {
        FirestoreClient rest(config);
        await(rest.create("store", "s1", storeFields()));
        await(rest.create("users", "u1", userFields()));
        await(rest.create("linked_devices", "L1", {{"linked_id", FirestoreValue::string("d")}}));
        constexpr int small = 100;
        seedProducts(rest, small, "10");
        Till till(config, folder.filePath("latency.db"));
        downloadAndListen(rest, till);
        waitUntil([&] { return till.client.state() == ListenClient::State::Live; });
        waitUntil([&] { return till.database.value("listen/target/4").has_value(); });

        std::vector<double> roundTrips;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer timer;
            timer.start();
            await(rest.get("product", "p1"));
            roundTrips.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const std::vector<double> latencies = timeWrites(
            rest, till, writes, [](int i) { return QStringLiteral("p%1").arg(1 + i % small); }, "5",
            30000);
        if (latencies.empty()) {
            return 1;
        }
        const double roundTrip = percentile(roundTrips, 0.5);
        const double median = percentile(latencies, 0.5);
        std::printf(
            "write -> holders, %d writes, %d products: median %.1f ms, p99 %.1f ms; "
            "one REST round trip %.2f ms (median ratio %.1f x)\n",
            writes, small, median, percentile(latencies, 0.99), roundTrip, median / roundTrip);
        till.live.end();
    }

    // ---- 2. documents read by a restart ----
    config.projectId =
        QStringLiteral("bench-live-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    FirestoreClient rest(config);
    await(rest.create("store", "s1", storeFields()));
    await(rest.create("users", "u1", userFields()));
    await(rest.create("linked_devices", "L1", {{"linked_id", FirestoreValue::string("d")}}));
    seedProducts(rest, productCount, "10");
    const QString path = folder.filePath("restart.db");
    {
        Till till(config, path);
        downloadAndListen(rest, till);
        waitUntil([&] { return till.database.value("listen/target/4").has_value(); });
        till.live.end();
    }
    restart(config, path, "nothing changed");
    const int changed = productCount / 100;
    std::vector<FirestoreWrite> updates;
    for (int i = 1; i <= changed; ++i) {
        updates.push_back(
            FirestoreWrite::update({QStringLiteral("product"), QStringLiteral("p%1").arg(i)},
                                   {{"price", FirestoreValue::string("11")}}));
    }
    await(rest.commit(updates));
    restart(config, path,
            qPrintable(QStringLiteral("%1 of %2 products changed").arg(changed).arg(productCount)));

    // ---- 3. one change on the large store: the emulator sends the whole query again ----
    {
        Till till(config, path);
        till.resume();
        const QString last = QStringLiteral("p%1").arg(productCount);
        const std::vector<double> latencies = timeWrites(
            rest, till, 10, [&last](int) { return last; }, "25", 60000);
        if (latencies.empty()) {
            return 1;
        }
        std::printf("write -> holders, 10 writes, %d products: median %.0f ms, worst %.0f ms\n",
                    productCount, percentile(latencies, 0.5), percentile(latencies, 1.0));
        till.live.end();
    }
    return 0;
}
