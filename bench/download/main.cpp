// Times the account download against the emulator: (a) the two raw query transfers with the
// client's HTTP stack and no decoding, and (b) the whole download into the holders, several
// times in the same run, and reports medians, their ratio, the response bytes and the peak
// resident memory.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdio>

#include "cloud/cloud_error.h"
#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "composition/state_holders.h"
#include "composition/till_composition.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "helpers/device_connection_helper.h"
#include "platform/clock.h"
#include "platform/freed_memory.h"
#include "platform/navigator.h"
#include "process_memory.h"
#include "quiet_navigator.h"
#include "run_task.h"
#include "settings/app_settings.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"

namespace {

FirestoreValue str(const QString& text) {
    return FirestoreValue::string(text);
}

// Draws 20 letters and digits from the caller's generator. Because seed() starts that generator
// from a fixed number, a repeated seeding with the same counts makes the same ids and overwrites
// its documents instead of adding more.
QString documentId(QRandomGenerator& random) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString id(20, Qt::Uninitialized);
    for (QChar& c : id) {
        // The bound 62 gives indexes 0 to 61, the 26 + 26 + 10 characters; index 62 is the
        // literal's closing null and must stay out of reach.
        c = QLatin1Char(alphabet[random.bounded(62)]);
    }
    return id;
}

// Takes a copy, so sorting leaves the caller's samples in run order. With an even count the two
// middle values are averaged: 1, 2, 3, 10 gives (2 + 3) / 2 = 2.5. At least one value is needed,
// which main ensures by running at least once.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Writes the documents with up to eight commits of 500 in flight.
QCoro::Task<> seedCollection(FirestoreClient& client, QString collection,
                             std::vector<std::pair<QString, FirestoreFields>> documents) {
    // At these sizes 1200 documents become three commits of 500, 500 and 200, and 100000 orders
    // become 200 commits.
    constexpr size_t kPerCommit = 500;
    constexpr int kInFlight = 8;
    size_t next = 0;
    int running = 0;
    std::exception_ptr failure;
    QEventLoop loop;
    // Fills the free slots with commits and is called again by each finished one. It is a
    // std::function because the lambda has to call itself by name. It and the callbacks use this
    // frame's locals by reference, so the frame may not end while a commit is running.
    std::function<void()> launch = [&] {
        while (running < kInFlight && next < documents.size() && !failure) {
            std::vector<FirestoreWrite> writes;
            // The bound is cut to the list's size, so the last commit may be shorter than the
            // others.
            for (size_t i = next; i < std::min(documents.size(), next + kPerCommit); ++i) {
                writes.push_back(
                    FirestoreWrite::set({collection, documents[i].first}, documents[i].second));
            }
            // Both counters move before the commit is started, so a callback that runs at once
            // already sees this batch as taken and its slot as used.
            next += kPerCommit;
            ++running;
            // A finished commit frees its slot first and then calls launch(), which may take the
            // slot again. Only if nothing is running after that was it the last one, and the loop
            // ends.
            QCoro::connect(client.commit(std::move(writes)), &client, [&] {
                --running;
                launch();
                if (running == 0) {
                    loop.quit();
                }
            });
        }
    };
    launch();
    // With no documents, or when all commits have finished already, no callback is left to end the
    // loop, so it must not be entered.
    if (running > 0) {
        loop.exec();
    }
    // The waiting happens in the nested event loop above, not with co_await; this statement is
    // what makes the function a coroutine, as its return type requires.
    co_return;
}

// Writes one store, its owner, the device link and then the products and orders. Each collection
// is written completely before the next begins, and the marker that alreadySeeded() looks for
// comes last.
void seed(FirestoreClient& client, int productCount, int orderCount) {
    // The fixed seed makes ids, prices and order lines repeatable, so timings from different
    // seedings with equal counts cover the same data. Adding or moving a draw changes every value
    // drawn after it.
    QRandomGenerator random(20240501);
    const QString storeId = QStringLiteral("bench-store");
    FirestoreFields store;
    // These texts are not looked at by the benchmark, so each field simply holds its own name as
    // its value.
    for (const char* field : {"name", "description", "address", "district", "province", "area",
                              "logo", "printer_mac", "datetime", "street", "cover", "phone"}) {
        store.insert(field, str(field));
    }
    store.insert("email", str("owner@bench.zm"));
    store.insert("location", str("-15.4,28.3"));
    store.insert("hasDelivery", FirestoreValue::boolean(false));
    store.insert("isOnline", FirestoreValue::boolean(true));
    runTask(seedCollection(client, "store", {{storeId, store}}));
    runTask(seedCollection(client, "users",
                           {{"bench-owner",
                             {{"email", str("owner@bench.zm")},
                              {"displayName", str("Owner")},
                              {"photo", str("https://example.com/owner.png")},
                              {"datetime", str("2024-01-01 08:00:00.000")},
                              {"isAdmin", FirestoreValue::boolean(true)}}}}));
    // Joins the device, the owner and the store. The document's id, bench-link, is what main hands
    // to getConnectedDeviceDetails(), so the two have to agree.
    runTask(seedCollection(client, "linked_devices",
                           {{"bench-link",
                             {{"linked_id", str("bench-device")},
                              {"userid", str("bench-owner")},
                              {"storeid", str(storeId)},
                              {"isConnected", FirestoreValue::boolean(true)}}}}));

    std::vector<std::pair<QString, FirestoreFields>> products;
    QStringList productIds;
    for (int i = 0; i < productCount; ++i) {
        const QString id = documentId(random);
        // The ids are kept because the order lines further down pick their products from this
        // list.
        productIds.append(id);
        // Numbers are mostly stored as text, but every third price (products 0, 3, 6 and so on) is
        // an integer value, so the mapping has to take both forms. The remainder by 25 spreads the
        // products over 25 categories.
        products.push_back(
            {id,
             {{"store_id", str(storeId)},
              {"name", str(QStringLiteral("Product %1").arg(i))},
              {"description", str(QStringLiteral("A fine product number %1 of the shop").arg(i))},
              {"category", str(QStringLiteral("Category %1").arg(i % 25))},
              {"images", FirestoreValue::array({str(
                             QStringLiteral("https://firebasestorage.example.com/products/%1.jpg")
                                 .arg(id))})},
              {"stock_quantity", str(QString::number(random.bounded(1, 500)))},
              {"price", i % 3 ? str(QStringLiteral("%1.50").arg(random.bounded(1, 900)))
                              : FirestoreValue::integer(random.bounded(1, 900))},
              {"quantity", str(QString::number(random.bounded(0, 500)))},
              {"tax", str("0.0")},
              {"barcode", str(QString::number(6000000000000LL + i))},
              {"cost", str(QString::number(random.bounded(1, 800)))},
              {"is_online", FirestoreValue::boolean(i % 2)},
              {"lowStockLevel", str("5")},
              {"unit", str("pcs")}}});
    }
    runTask(seedCollection(client, "product", std::move(products)));

    std::vector<std::pair<QString, FirestoreFields>> orders;
    for (int i = 0; i < orderCount; ++i) {
        FirestoreArray lines;
        // The upper bound is excluded, so an order has 2 to 5 lines, and the quantity of a line is
        // 1 to 5 in the same way.
        const int lineCount = random.bounded(2, 6);
        for (int line = 0; line < lineCount; ++line) {
            lines.append(FirestoreValue::map(
                {{"productId", str(productIds[random.bounded(productIds.size())])},
                 {"qty", str(QString::number(random.bounded(1, 6)))}}));
        }
        // A whole number from 1 to 1999 plus one half, so totals run from 1.5 to 1999.5 and always
        // carry a fraction.
        const double total = random.bounded(1, 2000) + 0.5;
        // The order number is padded to ten digits, so order 42 ends in 0000000042. Days run from
        // 1 to 28 and then repeat: order 30 gets 1 + 30 % 28 = 3, written 03. Cash is the total
        // plus 10, which matches the fixed change, and every fourth order belongs to another user.
        orders.push_back(
            {documentId(random),
             {{"orderNo", str(QStringLiteral("ORD-2024%1").arg(i, 10, 10, QChar('0')))},
              {"products", FirestoreValue::array(lines)},
              {"datetime",
               str(QStringLiteral("2024-05-%1 14:03:27.123").arg(1 + i % 28, 2, 10, QChar('0')))},
              {"quantity", str(QString::number(lineCount))},
              {"total", str(QString::number(total))},
              {"tax", str("0.0")},
              {"subtotal", str(QString::number(total))},
              {"cash", str(QString::number(total + 10))},
              {"change", str("10.0")},
              {"customer", str("")},
              {"user", str(i % 4 ? "bench-owner" : "bench-cashier")},
              {"storeId", str(storeId)}}});
    }
    runTask(seedCollection(client, "order", std::move(orders)));
    // Written last, so a seeding that was broken off leaves no marker for these counts and the
    // next start seeds again.
    runTask(seedCollection(client, "bench_meta",
                           {{"seeded",
                             {{"products", FirestoreValue::integer(productCount)},
                              {"orders", FirestoreValue::integer(orderCount)}}}}));
}

// Compares the marker's counts with the wanted ones; both must match, so asking for another number
// of products or orders seeds again. A CloudError while reading the marker counts as not seeded.
bool alreadySeeded(FirestoreClient& client, int productCount, int orderCount) {
    try {
        const FirestoreDocument meta = runTask(client.get("bench_meta", "seeded"));
        return meta.field("products")->toInteger() == productCount &&
               meta.field("orders")->toInteger() == orderCount;
    } catch (const CloudError&) {
        return false;
    }
}

// A restart of the till linked by the download: its holders loaded from the database kept in
// `folder` the way a start loads them; prints its resident memory and the stored documents'
// bytes, then ends.
int restartFrom(const QString& folder) {
    Registry::Scope scope;
    Registry& registry = scope.registry();
    registerStateHolders(registry, SystemClock());
    // This client is given a loopback port of its own and not the emulator's host, so what the
    // restart shows has to come from the database in the folder.
    FirestoreConfig offline;
    offline.projectId = QStringLiteral("bench-restart");
    offline.emulatorHost = QStringLiteral("127.0.0.1:9");
    registry.put(std::make_shared<FirestoreClient>(offline));
    registerLocalStorage(registry, folder, SaleQueue::defaultTiming());
    LocalAccount& account = Registry::get<LocalAccount>();
    QEventLoop shown;
    // Connected before load(), so the signal cannot be missed however early the orders are shown.
    QObject::connect(&account, &LocalAccount::storedOrdersShown, &shown, &QEventLoop::quit);
    if (!account.load()) {
        std::fprintf(stderr, "the restart found no account\n");
        return 1;
    }
    // If the orders were shown during load(), the signal has already passed and quitting a loop
    // that has not started does nothing. Entering the loop then would wait without end, hence the
    // check.
    if (!account.ordersShown()) {
        shown.exec();
    }
    // Opened read-only and without creating, because this connection only measures what the
    // download stored.
    SqliteConnection stored(QDir(folder).filePath(LocalDatabase::kFileName), /*create*/ false,
                            /*readOnly*/ true);
    // Memory is read before the sums are queried, so scanning both tables does not add to the
    // figure. The parent process finds this line and the next by their first word, so the keys
    // must match those given to printed().
    std::printf("restart-rss %lld\n", static_cast<long long>(residentBytes()));
    // LENGTH counts characters for text but bytes for a blob, hence the cast. SUM over an empty
    // table is NULL, which COALESCE turns into 0 so that the addition still gives a number.
    std::printf(
        "stored-bytes %lld\n",
        static_cast<long long>(stored.scalar(
            "SELECT (SELECT COALESCE(SUM(LENGTH(CAST(document AS BLOB))), 0) FROM products) "
            "+ (SELECT COALESCE(SUM(LENGTH(CAST(document AS BLOB))), 0) FROM orders)")));
    return 0;
}

// The figure a restart printed as "`key` <number>"; -1 without one.
qint64 printed(const QByteArray& output, const QByteArray& key) {
    for (const QByteArray& line : output.split('\n')) {
        // The space belongs to the match, so a key is not found in a line whose first word is
        // merely longer.
        if (line.startsWith(key + ' ')) {
            // Skips the key and the space: for restart-rss, 11 characters long, the number begins
            // at position 12. Trimming drops a carriage return or blanks at the end.
            return line.mid(key.size() + 1).trimmed().toLongLong();
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    // As the till's own program does (and its restart, this program again).
    tuneAllocator();
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Account download benchmark (needs FIRESTORE_EMULATOR_HOST)"));
    options.addHelpOption();
    options.addOption({"products", "Products to seed.", "n", "20000"});
    options.addOption({"orders", "Orders to seed.", "n", "100000"});
    options.addOption({"runs", "Timed runs of (a) and of (b).", "n", "5"});
    options.addOption({"project", "Emulator project.", "id", "tallimo-bench-download"});
    options.addOption({"restart-from", "Only a restart from this config folder.", "folder"});
    options.process(app);
    // Decided before the emulator's host is read, since the restart works without it.
    if (options.isSet("restart-from")) {
        return restartFrom(options.value("restart-from"));
    }

    FirestoreConfig config;
    config.projectId = options.value("project");
    config.emulatorHost = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST");
    // The emulator needs long to build a 100k-document answer before its first byte.
    config.timeoutMs = 600000;
    // Exit code 2 marks the missing setting; a failure during the benchmark itself gives 1.
    if (config.emulatorHost.isEmpty()) {
        std::fprintf(stderr, "FIRESTORE_EMULATOR_HOST is not set\n");
        return 2;
    }
    const int productCount = options.value("products").toInt();
    const int orderCount = options.value("orders").toInt();
    // At least one run, because the medians need a sample and run 0 fills the memory and database
    // figures.
    const int runs = std::max(1, options.value("runs").toInt());

    Registry::Scope scope;
    Registry& registry = scope.registry();
    // The registrations come first because the code below fetches the controllers, the account and
    // the sale queue from the registry.
    registerStateHolders(registry, SystemClock());
    FirestoreClient& client = registry.put(std::make_shared<FirestoreClient>(config));
    registry.put<Navigator>(std::make_shared<QuietNavigator>());
    registry.put(std::make_shared<AppSettings>());  // no SMS gateway: the send stops at once
    // The download keeps the account in a database of its own, as a till does.
    QTemporaryDir folder;
    registerLocalStorage(registry, folder.path(), SaleQueue::defaultTiming());

    try {
        if (!alreadySeeded(client, productCount, orderCount)) {
            std::printf("seeding %d products and %d orders...\n", productCount, orderCount);
            QElapsedTimer seeding;
            seeding.start();
            seed(client, productCount, orderCount);
            std::printf("seeded in %.1f s\n", seeding.elapsed() / 1000.0);
            // Measure in a fresh process, so the seeding's memory does not count.
            std::fflush(stdout);
            // Starts this program again with the same arguments, without the program's name, and
            // waits for it. The new process finds the marker, skips the seeding and does the
            // timing; its exit code becomes this one's. The flush before it keeps the seeding
            // lines ahead of the new process's output.
            return QProcess::execute(QCoreApplication::applicationFilePath(),
                                     QCoreApplication::arguments().mid(1));
        }

        const qint64 baseline = residentBytes();
        ProductsController& products = Registry::get<ProductsController>();
        OrdersController& orders = Registry::get<OrdersController>();
        // The field names differ on purpose: products carry store_id and orders storeId, just as
        // seed() wrote them. A filter with the other spelling would match nothing.
        const QList<FieldFilter> productFilter{{"store_id", str("bench-store")}};
        const QList<FieldFilter> orderFilter{{"storeId", str("bench-store")}};
        std::vector<double> raw;
        std::vector<double> full;
        qint64 responseBytes = 0;
        qint64 peakOfDownload = 0;
        qint64 afterLink = 0;
        qint64 walBytes = 0;
        qint64 databaseBytes = 0;
        const LocalDatabase& database = Registry::get<LocalDatabase>();
        for (int run = 0; run < runs; ++run) {
            // (b) first: the first run's peak is that of a fresh client process.
            products.products.set({});
            // Both holders start each run empty, so a later run does not begin with the orders of
            // the one before.
            orders.orders.set({});
            DeviceConnectionHelper helper(
                {client, LinkBinding(client, nullptr), Registry::get<LocalAccount>(),
                 Registry::get<SaleQueue>(), nullptr, Registry::get<Navigator>()});
            // Any delay before the shell would be counted as download time, so it is set to zero.
            // The helper is built before the timer starts.
            helper.setShellDelay(std::chrono::milliseconds(0));
            QElapsedTimer timer;
            timer.start();
            runTask(helper.getConnectedDeviceDetails("bench-link"));
            full.push_back(timer.nsecsElapsed() / 1e9);
            if (run == 0) {
                // Both figures are read before this run's raw transfers, whose response bodies
                // would otherwise count towards the download's memory.
                peakOfDownload = peakResidentBytes();
                afterLink = residentBytes();
#if defined(__GLIBC__)
                // What of it is live and what is freed memory the heap keeps.
                const struct mallinfo2 heap = mallinfo2();
                std::printf("after the link: heap in use %.1f MB, free in the heap %.1f MB\n",
                            double(heap.uordblks) / 1e6, double(heap.fordblks) / 1e6);
#endif
                // Read while the database is still open, since SQLite may fold the write-ahead log
                // into the main file and remove it on closing. A missing file gives size 0.
                walBytes = QFileInfo(database.path() + QStringLiteral("-wal")).size();
                databaseBytes = QFileInfo(database.path()).size();
            }
            // The counts are taken now because the holders are emptied next; they are printed with
            // the run, so an incomplete download shows.
            const qsizetype productsRead = products.products.value().size();
            const qsizetype ordersRead = orders.orders.value().size();
            products.products.set({});
            orders.orders.set({});

            timer.restart();
            {
                // The two queries run one after the other. The block keeps both bodies until the
                // time has been taken, so freeing them is not measured, and lets them go before
                // the next run.
                const QueryResponse a = runTask(client.queryResponse("product", productFilter));
                const QueryResponse b = runTask(client.queryResponse("order", orderFilter));
                raw.push_back(timer.nsecsElapsed() / 1e9);
                responseBytes = a.body.size() + b.body.size();
            }
            std::printf("run %d: raw %.2f s, download %.2f s (%lld products, %lld orders)\n",
                        run + 1, raw.back(), full.back(), static_cast<long long>(productsRead),
                        static_cast<long long>(ordersRead));
            std::fflush(stdout);
        }
        // Where (b) spends its time beyond the transfers: decoding and mapping alone.
        {
            // Both answers are fetched before the timer starts, leaving only work on bytes already
            // in memory to be timed.
            const QueryResponse productAnswer =
                runTask(client.queryResponse("product", productFilter));
            const QueryResponse orderAnswer = runTask(client.queryResponse("order", orderFilter));
            QElapsedTimer timer;
            timer.start();
            // The first pass decodes each document and drops it, the second decodes again and also
            // maps. The mapping's share is therefore the difference of the two printed times.
            qsizetype decoded = 0;
            productAnswer.forEachDocument([&](FirestoreDocument&&) { ++decoded; });
            orderAnswer.forEachDocument([&](FirestoreDocument&&) { ++decoded; });
            const double decodeOnly = timer.nsecsElapsed() / 1e9;
            timer.restart();
            // The mapped objects live until the block ends, after the time is read, so destroying
            // them is not part of the figure.
            QList<ProductPtr> mappedProducts;
            QList<OrderPtr> mappedOrders;
            productAnswer.forEachDocument(
                [&](FirestoreDocument&& d) { mappedProducts.append(productFromDocument(d)); });
            orderAnswer.forEachDocument(
                [&](FirestoreDocument&& d) { mappedOrders.append(orderFromDocument(d)); });
            std::printf("decoding alone: %.2f s; decoding and mapping: %.2f s (%lld documents)\n",
                        decodeOnly, timer.nsecsElapsed() / 1e9, static_cast<long long>(decoded));
        }
        const double a = median(raw);
        const double b = median(full);
        std::printf("median raw transfers (a): %.2f s\n", a);
        std::printf("median whole download (b): %.2f s\n", b);
        // A raw median of 4.0 s and a download of 4.5 s give 1.125, which is within the goal.
        std::printf("ratio b/a: %.3f (goal <= 1.15)\n", b / a);
        std::printf("response bytes: %lld (%.1f MB)\n", static_cast<long long>(responseBytes),
                    responseBytes / 1e6);
        // The peak is that of the whole process; the memory in use at the start is printed beside
        // it but not subtracted.
        std::printf(
            "resident at start: %.1f MB; peak of the first download: %.1f MB = %.2f x "
            "response bytes (goal <= 2)\n",
            baseline / 1e6, peakOfDownload / 1e6, double(peakOfDownload) / double(responseBytes));
        // The same till started again from what the download kept.
        QProcess restart;
        // The temporary folder is removed only when main returns, so it still exists while this
        // second process loads from it.
        restart.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--restart-from"), folder.path()});
        restart.waitForFinished(600000);
        const QByteArray said = restart.readAllStandardOutput();
        const qint64 restartRss = printed(said, "restart-rss");
        const qint64 storedBytes = printed(said, "stored-bytes");
        std::printf(
            "resident after the first link: %.1f MB; after a restart: %.1f MB = %.2f x "
            "(goal <= 1.1)\n",
            afterLink / 1e6, restartRss / 1e6, double(afterLink) / double(restartRss));
        // Here the restart's memory is divided by the stored bytes, while the line before divides
        // the first process's memory by the restart's.
        std::printf(
            "restart's resident memory / stored documents' bytes (%.1f MB): %.2f x "
            "(goal <= 1)\n",
            storedBytes / 1e6, double(restartRss) / double(storedBytes));
        std::printf("after the first link: database %.1f MB, its -wal %.1f MB\n",
                    databaseBytes / 1e6, walBytes / 1e6);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "benchmark failed: %s\n", error.what());
        return 1;
    }
    // The goals are only printed for the reader: a missed one does not change the exit code.
    return 0;
}
