// Times the checkout of a 20-line cart in one run, beside references measured in the same
// run: one raw one-document commit to the emulator, the sale's own 21-write commit sent raw,
// and one bare local SQLite commit of the sale's bytes (WAL, full durability).
//   1. cashier's OK -> dialog closed, while the cloud database is stalled (it accepts
//      connections and never answers): the local-first path alone;
//   2. OK -> the screen's control back (confirm() returns) with 0, 30 % of the backlog and
//      the whole backlog of sales waiting in the queue (0, 300 and 1,000 by default);
//   3. sale handed to the queue -> acknowledged by the cloud (the till knows the 20 products'
//      stock and versions, as after a download or live updates: one commit of the order and
//      its stock, no read): until the commit's answer is in, and until the queue has marked
//      the sale sent locally;
//   4. a return of one unit of every line of the sale, back to stock: the Return dialog's
//      OK -> dialog closed (the desk keeps and queues it), the cloud stalled, beside the bare
//      local commit; handed to the queue -> acknowledged (the refund document and the 20
//      products' stock in one commit), beside the raw one-document commit;
// then where the acknowledgement's time goes, each part timed on its own, and last the drain
// of a backlog of waiting sales once the cloud answers, with the longest time the event loop
// was kept from turning meanwhile.
// Needs FIRESTORE_EMULATOR_HOST. Usage: bench_checkout [runs] [backlog] (15 runs after three
// warm-up runs and a backlog of 1,000 by default; "1 10" is a smoke run).
#include <qcorotask.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "checkout/checkout.h"
#include "checkout/counter_payment.h"
#include "checkout/order_numbers.h"
#include "checkout/receipt_printer.h"
#include "checkout/return_desk.h"
#include "checkout/sale_return.h"
#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "composition/state_holders.h"
#include "controllers/cart_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "preferences/local_preferences.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "sync/sale_commit.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"

namespace {
constexpr int kLines = 20;

// Notes when the payment dialog is closed.
class TimingNavigator final : public Navigator {
  public:
    QElapsedTimer* clock = nullptr;
    qint64 closedAtNs = -1;
    DialogHandle show(const MessageDialogRequest&) override { return {}; }
    DialogHandle show(const PaymentDialogRequest&) override { return DialogHandle(1); }
    DialogHandle show(const WidgetDialogRequest&) override { return {}; }
    DialogHandle show(OverlayRequest) override { return {}; }
    void close(DialogHandle) override { closedAtNs = clock->nsecsElapsed(); }
    bool isOpen(DialogHandle) const override { return false; }
    int openCount() const override { return 0; }
    void replaceRoot(const QString&) override {}
    void notify(const Notice&) override {}
};

// Notes when the send's read and commit go out and when their answers arrive (the commit's
// answer is the cloud's acknowledgement as the till sees it, before the client hands it on).
class RequestWatch final : public QNetworkAccessManager {
  public:
    struct Times {
        qint64 sentNs = -1;
        qint64 answeredNs = -1;
    };
    QElapsedTimer* clock = nullptr;
    bool recording = false;
    Times read;
    Times commit;
    int requests = 0;

    void reset() {
        read = {};
        commit = {};
        requests = 0;
    }

  protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* body) override {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, body);
        const QString path = request.url().path();
        Times* times = path.endsWith(QLatin1String(":commit"))     ? &commit
                       : path.endsWith(QLatin1String(":batchGet")) ? &read
                                                                   : nullptr;
        if (recording && times) {
            ++requests;
        }
        if (recording && times && times->sentNs < 0) {
            times->sentNs = clock->nsecsElapsed();
            connect(reply, &QNetworkReply::finished, this,
                    [this, times] { times->answeredNs = clock->nsecsElapsed(); });
        }
        return reply;
    }
};

class NoPrinter final : public ReceiptPrinter {
  public:
    QCoro::Task<bool> print(OrderPtr) override { co_return false; }
};

template <typename T>
T wait(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString productId(int i) {
    return QStringLiteral("bench-product-%1").arg(i, 2, 10, QLatin1Char('0'));
}

FirestoreFields stockFields(const QString& stock) {
    FirestoreFields fields;
    fields.insert(QStringLiteral("quantity"), FirestoreValue::string(stock));
    return fields;
}

// A product document with every field the mobile app stores.
FirestoreFields productFields(int i) {
    const QString n = QString::number(i);
    FirestoreFields fields = stockFields(QStringLiteral("1000000"));
    const auto text = [&](const char* name, const QString& value) {
        fields.insert(QString::fromLatin1(name), FirestoreValue::string(value));
    };
    text("store_id", QStringLiteral("bench-store"));
    text("name", QStringLiteral("Bench product ") + n);
    text("description", QStringLiteral("A product of the checkout benchmark, number ") + n +
                            QStringLiteral(", with a description of a usual length."));
    text("category", QStringLiteral("Groceries"));
    text("stock_quantity", QStringLiteral("1000000"));
    text("price", QStringLiteral("12.50"));
    text("tax", QStringLiteral("1.25"));
    text("barcode", QStringLiteral("40000000000") + QString::number(10 + i));
    text("cost", QStringLiteral("8.00"));
    text("lowStockLevel", QStringLiteral("5"));
    fields.insert(QStringLiteral("is_online"), FirestoreValue::boolean(true));
    QList<FirestoreValue> images;
    for (int k = 0; k < 2; ++k) {
        images.append(FirestoreValue::string(
            QStringLiteral("https://firebasestorage.example/v0/b/store/o/products%2Fbench-") + n +
            QStringLiteral("-") + QString::number(k) + QStringLiteral(".jpg?alt=media")));
    }
    fields.insert(QStringLiteral("images"), FirestoreValue::array(images));
    return fields;
}

// `count` copies of `like` waiting in `database`, under ids of their own.
void addWaiting(LocalDatabase& database, const QueuedSale& like, int count, const QString& prefix) {
    for (int i = 0; i < count; ++i) {
        QueuedSale sale = like;
        sale.orderId = prefix + QString::number(i);
        sale.state = QueuedSale::State::Waiting;
        database.saveSale(sale);
    }
}

// The main thread's CPU time: what it worked, without the time the machine's other work
// kept it waiting for a core.
// 0 where the system does not count it.
qint64 threadCpuNs() {
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
#else
    return 0;
#endif
}

// The longest stretch the event loop did not turn while it runs, on the clock and in the
// main thread's own CPU time (the work that kept it; on a loaded machine the clock's stretch
// also holds the waits for a core).
class LoopWatch final : public QObject {
  public:
    explicit LoopWatch(QElapsedTimer& clock) : clock_(clock) {
        connect(&tick_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            const double gapMs = double(now - last_) / 1e6;
            const double workMs = double(cpu - lastCpu_) / 1e6;
            longestMs = std::max(longestMs, gapMs);
            longestWorkMs = std::max(longestWorkMs, workMs);
            blocksOver16 += gapMs > 16 ? 1 : 0;
            workOver16 += workMs > 16 ? 1 : 0;
            last_ = now;
            lastCpu_ = cpu;
        });
        tick_.setTimerType(Qt::PreciseTimer);
    }
    void start() {
        last_ = clock_.nsecsElapsed();
        lastCpu_ = threadCpuNs();
        tick_.start(1);
    }
    void stop() { tick_.stop(); }
    double longestMs = 0;
    double longestWorkMs = 0;
    int blocksOver16 = 0;
    int workOver16 = 0;

  private:
    QElapsedTimer& clock_;
    QTimer tick_;
    qint64 last_ = 0;
    qint64 lastCpu_ = 0;
};

// The sale `orderId` as the history lists it, from what its queue entry keeps.
OrderModel listedSale(LocalDatabase& database, const QString& orderId) {
    const std::optional<QueuedSale> saved = database.sale(orderId);
    FirestoreDocument document;
    document.name = QStringLiteral("order/") + orderId;
    document.id = orderId;
    document.fields = saved->order;
    return *orderFromDocument(document);
}

// One unit of every line back to stock.
QList<ReturnChoice> oneOfEach(int lines) {
    return QList<ReturnChoice>(lines, ReturnChoice{1, true});
}

void fillCart(CartController& cart, const QList<ProductPtr>& products) {
    QList<CartItemPtr> lines;
    for (const ProductPtr& product : products) {
        lines.append(std::make_shared<CartItemModel>(
            CartItemModel{product, 2, Money::whole(5), Money(), {}}));
    }
    cart.cartItems.set(lines);
}
}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 15;
    const int backlog = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 1000;
    const int warmUp = runs > 1 ? 3 : 0;  // the emulator's JIT settles first
    if (qEnvironmentVariable("FIRESTORE_EMULATOR_HOST").isEmpty()) {
        std::fprintf(stderr, "FIRESTORE_EMULATOR_HOST is not set\n");
        return 2;
    }
    QLoggingCategory::setFilterRules(QStringLiteral("tallimo.*=false"));

    Registry::Scope scope;
    Registry& registry = scope.registry();
    auto clock = std::make_shared<SystemClock>();
    registry.put<Clock>(clock);
    registerStateHolders(registry, *clock);
    QTemporaryDir folder;
    LocalPreferences preferences(folder.path());
    preferences.load();  // "receipt" unset: printing off

    FirestoreConfig config;
    config.projectId = QStringLiteral("bench-checkout-") +
                       QUuid::createUuid().toString(QUuid::Id128).left(8).toLower();
    config.emulatorHost = qEnvironmentVariable("FIRESTORE_EMULATOR_HOST");
    RequestWatch watch;
    FirestoreClient cloud(config, &watch);
    // A database that takes the connection and never answers.
    QTcpServer stalledServer;
    stalledServer.listen(QHostAddress::LocalHost);
    FirestoreConfig stalledConfig = config;
    stalledConfig.emulatorHost = QStringLiteral("127.0.0.1:%1").arg(stalledServer.serverPort());
    stalledConfig.timeoutMs = 600000;
    FirestoreClient stalled(stalledConfig);

    auto& products = Registry::get<ProductsController>();
    std::vector<FirestoreWrite> seed;
    for (int i = 0; i < kLines; ++i) {
        seed.push_back(
            FirestoreWrite::set({QStringLiteral("product"), productId(i)}, productFields(i)));
        auto product = std::make_shared<ProductModel>();
        product->productId = productId(i);
        product->quantity = QStringLiteral("1000000");
        products.products.ref().append(product);
    }
    wait(cloud.commit(seed));
    Registry::get<UserController>().user.set(
        std::make_shared<UserModel>(UserModel{QStringLiteral("bench-user"), {}, {}, {}}));
    auto store = std::make_shared<StoreModel>();
    store->storeId = QStringLiteral("bench-store");
    Registry::get<StoreController>().store.set(store);

    LocalDatabase stalledDatabase(folder.filePath(QStringLiteral("stalled.db")));
    LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
    QList<DocumentKey> productKeys;
    for (int i = 0; i < kLines; ++i) {
        productKeys.append(DocumentKey{QStringLiteral("product"), productId(i)});
    }
    // The products as the cloud holds them now, as a download or live updates keep them.
    const auto keepCloudProducts = [&] {
        for (const FirestoreDocument& product : wait(cloud.batchGet(productKeys))) {
            database.putProduct(product);
        }
    };
    keepCloudProducts();
    SaleQueueStatus status;
    SaleQueue stalledQueue(stalledDatabase, stalled, status);
    SaleQueue queue(database, cloud, status);
    stalledQueue.start();
    queue.start();
    // Tills offline for a while: 0, 30 % of the backlog and all of it waiting (the stalled
    // cloud never answers the first, so the rest stay in line).
    struct Waiting {
        int count;
        std::unique_ptr<LocalDatabase> database;
        std::unique_ptr<SaleQueueStatus> status;
        std::unique_ptr<SaleQueue> queue;
        std::vector<double> controlBack;
    };
    std::vector<Waiting> backlogs;
    for (const int count : {0, backlog * 3 / 10, backlog}) {
        Waiting waiting{count, nullptr, std::make_unique<SaleQueueStatus>(), nullptr, {}};
        waiting.database = std::make_unique<LocalDatabase>(
            folder.filePath(QStringLiteral("waiting-%1.db").arg(count)));
        waiting.queue = std::make_unique<SaleQueue>(*waiting.database, stalled, *waiting.status);
        backlogs.push_back(std::move(waiting));
    }
    TimingNavigator navigator;
    QElapsedTimer timer;
    navigator.clock = &timer;
    watch.clock = &timer;
    NoPrinter printer;
    OrderNumbers numbers(preferences, Registry::get<OrdersController>());
    CounterPayment counter(*clock);
    const auto services = [&](LocalDatabase& db, SaleQueue& q) {
        return CheckoutServices{db,
                                q,
                                navigator,
                                *clock,
                                printer,
                                preferences,
                                Registry::get<CartController>(),
                                products,
                                Registry::get<OrdersController>(),
                                Registry::get<UserController>(),
                                Registry::get<StoreController>(),
                                numbers,
                                counter};
    };

    const auto desk = [&](LocalDatabase& db, SaleQueue& q) {
        return std::make_unique<ReturnDesk>(ReturnServices{db, q, *clock, numbers, products,
                                                           Registry::get<UserController>(),
                                                           Registry::get<StoreController>()});
    };
    const std::unique_ptr<ReturnDesk> stalledDesk = desk(stalledDatabase, stalledQueue);
    const std::unique_ptr<ReturnDesk> onlineDesk = desk(database, queue);

    SqliteConnection bare(folder.filePath(QStringLiteral("bare.db")));
    bare.exec(
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
        "CREATE TABLE sale (id INTEGER PRIMARY KEY, document TEXT, decrements TEXT)");

    // A sale's queue entry bytes (its document's JSON text and its decrements), and their
    // commit into a plain table of the same file settings: what a sale's local save cannot
    // beat. Only the commit is timed.
    const auto bareTexts = [](const QueuedSale& sale) {
        const QString documentText = QString::fromUtf8(
            QJsonDocument(fieldsToJson(sale.order)).toJson(QJsonDocument::Compact));
        QString decrementsText;
        for (const StockDecrement& decrement : sale.decrements) {
            decrementsText += decrement.productId + QString::number(decrement.units);
        }
        return std::make_pair(documentText, decrementsText);
    };
    const auto bareCommit = [&](const std::pair<QString, QString>& texts) {
        SqliteConnection::Transaction transaction(bare);
        SqliteStatement insert =
            bare.prepare("INSERT INTO sale (document, decrements) VALUES (?, ?)");
        insert.bind(1, texts.first).bind(2, texts.second);
        insert.run();
        transaction.commit();
    };
    const auto confirmOn = [&](LocalDatabase& db, SaleQueue& q) {
        fillCart(Registry::get<CartController>(), products.products.value());
        Checkout checkout(services(db, q), DialogHandle(1));
        timer.start();
        wait(checkout.confirm(Payment{QStringLiteral("200"), QStringLiteral("0.0"),
                                      Money::whole(200), Money(), Money::whole(200)}));
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        return std::make_pair(ms, checkout.orderId());
    };
    // One sale made as the cashier makes it is the pattern of every waiting one.
    const QueuedSale pattern =
        *stalledDatabase.sale(confirmOn(stalledDatabase, stalledQueue).second);
    const std::pair<QString, QString> patternTexts = bareTexts(pattern);
    for (Waiting& waiting : backlogs) {
        addWaiting(*waiting.database, pattern, waiting.count, QStringLiteral("backlog-"));
        waiting.queue->start();
    }

    std::vector<double> rawCommit;
    std::vector<double> saveAlone;
    std::vector<double> bareLocal;
    std::vector<double> bareAfterWait;
    std::vector<double> okToClosed;
    std::vector<double> queueToAck;
    std::vector<double> queueToMarked;
    // The same acknowledgement in stages, from the times its requests went and came back.
    std::vector<double> untilCommitSent;
    std::vector<double> commitOnTheWire;
    std::vector<double> requestsPerSale;
    // Where the acknowledgement's time goes, each part timed on its own after the sale.
    std::vector<double> readAlone;
    std::vector<double> commitAlone;
    std::vector<double> sendAlone;
    std::vector<double> markSentAlone;
    std::vector<double> returnOkToClosed;
    std::vector<double> returnToAck;
    for (int run = 0; run < warmUp + runs; ++run) {
        const bool measured = run >= warmUp;
        const QString runId = QString::number(run);

        // Reference: one raw one-document commit.
        std::vector<FirestoreWrite> raw;
        raw.push_back(FirestoreWrite::set({QStringLiteral("bench_raw"), runId},
                                          stockFields(QStringLiteral("1"))));
        timer.start();
        wait(cloud.commit(raw));
        const double rawMs = double(timer.nsecsElapsed()) / 1e6;

        // 1. OK -> dialog closed, the cloud stalled.
        fillCart(Registry::get<CartController>(), products.products.value());
        Checkout offline(services(stalledDatabase, stalledQueue), DialogHandle(1));
        timer.start();
        navigator.closedAtNs = -1;
        wait(offline.confirm(Payment{QStringLiteral("200"), QStringLiteral("0.0"),
                                     Money::whole(200), Money(), Money::whole(200)}));
        const double okMs = double(navigator.closedAtNs) / 1e6;

        // 4. A return's OK -> dialog closed, the cloud stalled: the dialog closes once the
        // desk has kept and queued it.
        double returnOkMs = 0;
        {
            const OrderModel sold = listedSale(stalledDatabase, offline.orderId());
            timer.start();
            const PlannedReturn taken =
                stalledDesk->take(sold, oneOfEach(kLines), QStringLiteral("Damaged"));
            returnOkMs = double(timer.nsecsElapsed()) / 1e6;
            if (!taken.ok()) {
                std::fprintf(stderr, "the return was refused: %s\n", qPrintable(taken.error));
                return 1;
            }
        }

        // The sale's local save alone (its queue entry and its listing, one commit).
        {
            QueuedSale again = pattern;
            again.orderId = QStringLiteral("save-alone-") + runId;
            timer.start();
            stalledDatabase.saveSale(again);
            if (measured) {
                saveAlone.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
        }

        // The bare commit where the OK comes: right after a cloud round trip, when the
        // program has waited (a cashier's OK comes after a wait as well).
        std::vector<FirestoreWrite> again;
        again.push_back(
            FirestoreWrite::set({QStringLiteral("bench_raw"), runId + QStringLiteral("-again")},
                                stockFields(QStringLiteral("1"))));
        wait(cloud.commit(again));
        timer.start();
        bareCommit(patternTexts);
        const double bareAfterWaitMs = double(timer.nsecsElapsed()) / 1e6;

        // 2. OK -> control back, with sales waiting.
        for (Waiting& waiting : backlogs) {
            const double ms = confirmOn(*waiting.database, *waiting.queue).first;
            if (measured) {
                waiting.controlBack.push_back(ms);
            }
        }

        // Reference: a bare local commit of the same bytes as the sale's queue entry.
        const std::optional<QueuedSale> saved = stalledDatabase.sale(offline.orderId());
        const std::pair<QString, QString> savedTexts = bareTexts(*saved);
        timer.start();
        bareCommit(savedTexts);
        const double bareMs = double(timer.nsecsElapsed()) / 1e6;

        // 2. Handed to the queue -> acknowledged by the cloud.
        fillCart(Registry::get<CartController>(), products.products.value());
        Checkout online(services(database, queue), DialogHandle(1));
        bool acknowledged = false;
        double markedMs = 0;
        QObject::connect(&queue, &SaleQueue::saleSent, &online, [&](const QString& orderId) {
            if (orderId == online.orderId()) {
                markedMs = double(timer.nsecsElapsed()) / 1e6;
                acknowledged = true;
            }
        });
        QCoro::Task<bool> confirming =
            online.confirm(Payment{QStringLiteral("200"), QStringLiteral("0.0"), Money::whole(200),
                                   Money(), Money::whole(200)});
        // confirm() hands the sale over at its end when nothing prints: time from there.
        watch.reset();
        watch.recording = true;
        timer.start();
        wait(std::move(confirming));
        while (!acknowledged) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        watch.recording = false;
        const double ackMs = double(watch.commit.answeredNs) / 1e6;
        const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
        const double requests = watch.requests;
        const double commitSentMs = ms(watch.commit.sentNs);
        const double commitWireMs = ms(watch.commit.answeredNs - watch.commit.sentNs);

        // 4. The same sale's return handed to the queue -> acknowledged by the cloud.
        double returnAckMs = 0;
        {
            const OrderModel sold = listedSale(database, online.orderId());
            const PlannedReturn taken =
                onlineDesk->take(sold, oneOfEach(kLines), QStringLiteral("Damaged"));
            bool returned = false;
            const QObject listening;  // the connection ends with this block
            QObject::connect(&queue, &SaleQueue::saleSent, &listening, [&](const QString& orderId) {
                returned = returned || orderId == taken.entry.orderId;
            });
            // take() hands the return over at its end, as confirm() does the sale.
            watch.reset();
            watch.recording = true;
            timer.start();
            while (!returned) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            }
            watch.recording = false;
            returnAckMs = ms(watch.commit.answeredNs);
        }

        // The parts: the read of the 20 products, the 21-write commit under the read's
        // preconditions, the whole send without the queue, and the local mark as sent.
        timer.start();
        const std::vector<FirestoreDocument> read =
            wait(cloud.batchGet(productKeys, {}, {QStringLiteral("quantity")}));
        const double readMs = double(timer.nsecsElapsed()) / 1e6;
        std::vector<FirestoreWrite> writes;
        FirestoreWrite create = FirestoreWrite::set(
            {QStringLiteral("order"), QStringLiteral("bench-commit-") + runId}, saved->order);
        create.precondition.exists = false;
        writes.push_back(create);
        for (const FirestoreDocument& product : read) {
            // The stock lowered by the line's 2 units, as the queue's commit writes it.
            const qint64 stock =
                product.field(QStringLiteral("quantity"))->textForm().toLongLong() - 2;
            FirestoreWrite update = FirestoreWrite::update({QStringLiteral("product"), product.id},
                                                           stockFields(QString::number(stock)));
            update.precondition.updateTime = product.updateTime;
            writes.push_back(update);
        }
        timer.start();
        wait(cloud.commit(writes));
        const double commitMs = double(timer.nsecsElapsed()) / 1e6;
        QueuedSale direct = *database.sale(online.orderId());
        direct.orderId = QStringLiteral("bench-send-") + runId;
        timer.start();
        const SaleCommitResult sent = wait(commitSale(cloud, direct));
        const double sendMs = double(timer.nsecsElapsed()) / 1e6;
        timer.start();
        database.markSent(online.orderId(), sent.stock);
        const double markMs = double(timer.nsecsElapsed()) / 1e6;
        // The parts changed the products behind the queue's back; live updates would bring them.
        keepCloudProducts();

        if (measured) {
            readAlone.push_back(readMs);
            commitAlone.push_back(commitMs);
            sendAlone.push_back(sendMs);
            markSentAlone.push_back(markMs);
            rawCommit.push_back(rawMs);
            bareLocal.push_back(bareMs);
            bareAfterWait.push_back(bareAfterWaitMs);
            okToClosed.push_back(okMs);
            queueToAck.push_back(ackMs);
            queueToMarked.push_back(markedMs);
            requestsPerSale.push_back(requests);
            untilCommitSent.push_back(commitSentMs);
            commitOnTheWire.push_back(commitWireMs);
            returnOkToClosed.push_back(returnOkMs);
            returnToAck.push_back(returnAckMs);
        }
    }

    // 4. The drain of a backlog once the cloud answers: the queue was idle, the sales were
    // made meanwhile (straight into its database) and the next sale wakes it.
    keepCloudProducts();
    // The same watch over two seconds of nothing to do: what the machine's load alone costs.
    LoopWatch idle(timer);
    idle.start();
    {
        QEventLoop pause;
        QTimer::singleShot(2000, &pause, &QEventLoop::quit);
        pause.exec();
    }
    idle.stop();
    double drainMs = 0;
    LoopWatch loop(timer);
    addWaiting(database, pattern, backlog, QStringLiteral("drain-"));
    timer.start();
    loop.start();
    queue.saleSaved(QStringLiteral("drain-0"));
    wait(queue.drained(std::chrono::minutes(30)));
    drainMs = double(timer.nsecsElapsed()) / 1e6;
    loop.stop();
    // The local mark as sent of each drained sale again, on its own: the longest.
    double longestMark = 0;
    {
        const QList<CommittedStock> stock = database.cloudStock(QStringList{productId(0)});
        for (int i = 0; i < 200; ++i) {
            timer.start();
            database.markSent(QStringLiteral("drain-%1").arg(i), stock);
            longestMark = std::max(longestMark, double(timer.nsecsElapsed()) / 1e6);
        }
    }

    const double raw = median(rawCommit);
    const double local = median(bareLocal);
    const double ok = median(okToClosed);
    const double ack = median(queueToAck);
    std::printf("checkout of a %d-line cart, median of %d runs (emulator %s)\n", kLines, runs,
                qPrintable(config.emulatorHost));
    std::printf("  raw one-document commit ............ %8.2f ms\n", raw);
    const double localAfterWait = median(bareAfterWait);
    std::printf("  bare local commit, same size ........ %8.2f ms\n", local);
    std::printf("    the same after the cloud's round trip %6.2f ms\n", localAfterWait);
    const double rawSale = median(commitAlone);
    std::printf("  the sale's 21-write commit, raw ..... %8.2f ms\n", rawSale);
    std::printf(
        "  OK -> dialog closed, cloud stalled .. %8.2f ms  (%.2f x local; goal <= 2; %.2f x "
        "the one after the round trip)\n",
        ok, ok / local, ok / localAfterWait);
    const double none = median(backlogs.front().controlBack);
    for (const Waiting& waiting : backlogs) {
        const double back = median(waiting.controlBack);
        const auto [fastest, slowest] =
            std::minmax_element(waiting.controlBack.begin(), waiting.controlBack.end());
        std::printf(
            "  OK -> control back, %4d waiting .... %8.2f ms  (%.2f x with 0; goal <= 1.2; "
            "%.2f-%.2f ms)\n",
            waiting.count, back, back / none, *fastest, *slowest);
    }
    std::printf(
        "  queue -> acknowledged by the cloud .. %8.2f ms  (%.2f x raw; %.2f x the "
        "commit raw; goal <= 1.3)\n",
        ack, ack / raw, ack / rawSale);
    std::printf(
        "  drain of %d waiting sales ......... %8.0f ms  (%.2f x %d acknowledgements; "
        "goal <= 1.5)\n",
        backlog, drainMs, drainMs / (backlog * ack), backlog);
    std::printf("    longest local mark as sent ..... %8.2f ms\n", longestMark);
    std::printf(
        "    longest screen block ........... %8.2f ms  (%d over 16 ms; its own work: "
        "longest %.2f ms, %d over 16 ms)\n",
        loop.longestMs, loop.blocksOver16, loop.longestWorkMs, loop.workOver16);
    std::printf("    the same, 2 s with nothing to do %8.2f ms  (%d over 16 ms)\n", idle.longestMs,
                idle.blocksOver16);
    std::printf("  return: OK -> dialog closed ......... %8.2f ms  (%.2f x local; goal <= 3)\n",
                median(returnOkToClosed), median(returnOkToClosed) / local);
    std::printf("  return: queue -> acknowledged ....... %8.2f ms  (%.2f x raw; goal <= 3)\n",
                median(returnToAck), median(returnToAck) / raw);
    std::printf("  queue -> marked sent locally ........ %8.2f ms  (%.2f x raw)\n",
                median(queueToMarked), median(queueToMarked) / raw);
    std::printf("  its stages (medians of each):\n");
    std::printf("    requests of the sale ........... %8.0f\n", median(requestsPerSale));
    std::printf("    handed over -> commit sent ..... %8.2f ms\n", median(untilCommitSent));
    std::printf("    commit sent -> answered ........ %8.2f ms\n", median(commitOnTheWire));
    std::printf("  each part on its own:\n");
    std::printf("    read of the %d products ........ %8.2f ms  (%.2f x raw)\n", kLines,
                median(readAlone), median(readAlone) / raw);
    std::printf("    commit of the %d writes ........ %8.2f ms  (%.2f x raw)\n", kLines + 1,
                median(commitAlone), median(commitAlone) / raw);
    std::printf("    read + commit (the send alone) . %8.2f ms  (%.2f x raw)\n", median(sendAlone),
                median(sendAlone) / raw);
    std::printf("    local mark as sent ............. %8.2f ms\n", median(markSentAlone));
    std::printf("    the sale's local save .......... %8.2f ms  (%.2f x local)\n",
                median(saveAlone), median(saveAlone) / local);
    return 0;
}
