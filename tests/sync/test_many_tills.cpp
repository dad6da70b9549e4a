// Eight tills selling the same product at once against stock 200: every sale's commit reads
// the stock inside its transaction, so contention only delays a sale, never loses its units.
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "local_till.h"
#include "run_task.h"
#include "storage/local_database.h"
#include "store_documents.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"
#include "test_environment.h"

namespace {
constexpr int kTills = 8;
// 8 tills with 25 sales of one unit make 200, the quantity the test seeds; changing either
// constant means changing that text too.
constexpr int kSalesEach = 25;

// The queue is built on the database, client and status, so it is declared last and destroyed
// first, while they still exist. The folder comes first so that it is removed after the database
// is gone.
struct Till {
    QTemporaryDir folder;
    std::unique_ptr<LocalDatabase> database;
    std::unique_ptr<FirestoreClient> client;
    SaleQueueStatus status;
    std::unique_ptr<SaleQueue> queue;

    Till(const QString& project, int number) {
        database = std::make_unique<LocalDatabase>(folder.filePath(QStringLiteral("tallimo.db")));
        client = std::make_unique<FirestoreClient>(emulator::config(project));
        queue = std::make_unique<SaleQueue>(*database, *client, status, quickBackoff());
        // All sales are stored before the queue starts, so it begins with a full backlog. The till
        // number in the id keeps orders apart across tills: till 3's eighth sale is "till3-sale7".
        for (int i = 0; i < kSalesEach; ++i) {
            QueuedSale sale;
            sale.orderId = QStringLiteral("till%1-sale%2").arg(number).arg(i);
            sale.order.insert(QStringLiteral("orderNo"), FirestoreValue::string(sale.orderId));
            sale.decrements.append({QStringLiteral("P"), 1});
            sale.savedAt = QStringLiteral("2024-05-01 10:00:00.000");
            database->saveSale(sale);
        }
    }
};
}  // namespace

class TestManyTills : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { REQUIRE_EMULATOR(); }

    void eightTillsSellingTwoHundredUnitsLeaveStockZeroAndTwoHundredOrders() {
        const QString project = emulator::freshProjectId(QStringLiteral("tills"));
        FirestoreClient reader(emulator::config(project));
        emulator::seed(reader, QStringLiteral("product"), QStringLiteral("P"),
                       store_documents::product(QStringLiteral("s1"), QStringLiteral("Milk"),
                                                QStringLiteral("200")));
        // Each till lives on the heap because its queue was given a reference to the status
        // member, whose address must not change when the vector takes the pointer.
        std::vector<std::unique_ptr<Till>> tills;
        tills.reserve(kTills);
        for (int i = 0; i < kTills; ++i) {
            tills.push_back(std::make_unique<Till>(project, i));
        }
        // Starting has its own loop so that the queues overlap; starting and draining one till at
        // a time would remove the contention this test is about.
        for (const auto& till : tills) {
            till->queue->start();
        }
        for (const auto& till : tills) {
            // The four minutes apply to each till's wait, not to the whole test.
            QVERIFY(runTask(till->queue->drained(std::chrono::minutes(4))));
            QCOMPARE(till->status.state(), SaleQueueStatus::State::AllSent);
        }
        const FirestoreDocument product =
            runTask(reader.get(QStringLiteral("product"), QStringLiteral("P")));
        // The two checks complement each other: a lost decrement would leave stock above "0",
        // while a missing order would bring the count below 200.
        QCOMPARE(product.field(QStringLiteral("quantity"))->toString(), QStringLiteral("0"));
        QCOMPARE(int(runTask(reader.query(QStringLiteral("order"), {})).size()),
                 kTills * kSalesEach);
    }
};

QTEST_GUILESS_MAIN(TestManyTills)
#include "test_many_tills.moc"
