// A till that sold for a day offline: a thousand sales wait. A new sale and every read of
// the queue's state cost the one sale, and the drain sends each once, in order, reading one
// row per sale.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "run_task.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "store_documents.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"
#include "test_environment.h"

namespace {
constexpr int kWaiting = 1000;

QueuedSale saleOf(int n, const QString& productId) {
    QueuedSale sale;
    sale.orderId = QStringLiteral("sale-%1").arg(n, 4, 10, QLatin1Char('0'));
    sale.order.insert(QStringLiteral("orderNo"), FirestoreValue::string(QString::number(n)));
    sale.order.insert(QStringLiteral("storeId"), FirestoreValue::string(QStringLiteral("s1")));
    sale.decrements.append({productId, 1});
    sale.savedAt = QStringLiteral("2026-05-01 10:00:00.000");
    return sale;
}

void fillQueue(LocalDatabase& database, const QString& productId) {
    for (int n = 0; n < kWaiting; ++n) {
        QueuedSale sale = saleOf(n, productId);
        database.saveSale(sale);
    }
}
}  // namespace

class TestLongQueue : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The status is read whole once, at the start; after that a sale reads its own row, the
    // shown state (count, units, numbers) reads none, and only the sale's products are said
    // to have changed units.
    void aSaleAndTheStatusTouchOneRow() {
        QTemporaryDir folder;
        LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
        fillQueue(database, QStringLiteral("P"));
        FirestoreClient unused(
            emulator::config(emulator::freshProjectId(QStringLiteral("long-queue-local"))));
        SaleQueueStatus status;
        SaleQueue queue(database, unused, status);
        queue.refreshStatus();
        QCOMPARE(status.unsentCount(), kWaiting);
        QCOMPARE(status.unsentUnits(QStringLiteral("P")), qint64(kWaiting));

        const qint64 before = database.saleRowsRead();
        QSignalSpy announced(&status, &SaleQueueStatus::updated);
        QueuedSale another = saleOf(kWaiting, QStringLiteral("P"));
        database.saveSale(another);
        queue.saleSaved(another.orderId);
        QCOMPARE(database.saleRowsRead() - before, qint64(1));
        QVERIFY(announced.count() >= 1);
        QCOMPARE(status.unsentCount(), kWaiting + 1);
        QVERIFY(status.isUnsent(another.orderId));
        QVERIFY(status.unsentOrderNumbers().contains(QString::number(kWaiting)));
        QCOMPARE(status.unsentUnits(QStringLiteral("P")), qint64(kWaiting + 1));
        QCOMPARE(queueStatusText(status), QStringLiteral("1001 sales waiting (offline)"));
        QCOMPARE(database.saleRowsRead() - before, qint64(1));

        // Whoever shows the stock less the waiting units is told of the sale's products alone.
        QSignalSpy units(&status, &SaleQueueStatus::unitsChanged);
        QueuedSale other = saleOf(kWaiting + 1, QStringLiteral("Q"));
        database.saveSale(other);
        queue.saleSaved(other.orderId);
        QCOMPARE(units.count(), 1);
        QCOMPARE(units.first().first().value<QSet<QString>>(), QSet<QString>{QStringLiteral("Q")});
    }

    // An entry this program cannot read (written by another version, damaged) is refused with
    // its reason instead of stopping the sender; the sale after it is still tried.
    void anUnreadableEntryIsRefusedAndTheNextIsTried() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("tallimo.db"));
        LocalDatabase database(path);
        QueuedSale unreadable = saleOf(0, QStringLiteral("P"));
        QueuedSale next = saleOf(1, QStringLiteral("P"));
        database.saveSale(unreadable);
        database.saveSale(next);
        SqliteConnection(path).exec(
            "UPDATE sale_queue SET document = '{\"orderNo\": {\"noSuchValue\": 1}}' "
            "WHERE order_id = 'sale-0000'");
        // A closed port: the next sale's send fails as offline, and it stays waiting.
        FirestoreConfig closed = emulator::config(QStringLiteral("long-queue-unreadable"));
        closed.emulatorHost = QStringLiteral("127.0.0.1:9");
        FirestoreClient cloud(closed);
        SaleQueueStatus status;
        SaleQueue queue(database, cloud, status);
        QSignalSpy refused(&queue, &SaleQueue::saleRefused);
        queue.start();
        QVERIFY(refused.wait());
        QCOMPARE(refused.front().front().toString(), unreadable.orderId);
        QVERIFY(QTest::qWaitFor([&] { return status.offline(); }));
        QCOMPARE(status.refusedCount(), 1);
        QCOMPARE(status.unsentCount(), 2);
        QCOMPARE(database.saleState(next.orderId), QueuedSale::State::Waiting);
    }

    // Against the cloud: every sale lands once (the stock falls by exactly the units sold),
    // in the order made, and the queue reads one row per sale, not the queue each time.
    void theDrainSendsEachOnceInOrder() {
        REQUIRE_EMULATOR();
        const QString project = emulator::freshProjectId(QStringLiteral("long-queue-drain"));
        FirestoreClient cloud(emulator::config(project));
        emulator::seed(cloud, QStringLiteral("product"), QStringLiteral("P"),
                       store_documents::product(QStringLiteral("s1"), QStringLiteral("Milk"),
                                                QStringLiteral("5000")));
        QTemporaryDir folder;
        LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
        // The product as a download keeps it: the queue commits without reading it first.
        database.putProduct(runTask(cloud.get(QStringLiteral("product"), QStringLiteral("P"))));
        fillQueue(database, QStringLiteral("P"));
        SaleQueueStatus status;
        SaleQueue queue(database, cloud, status);
        QStringList sent;
        connect(&queue, &SaleQueue::saleSent, this,
                [&](const QString& orderId) { sent.append(orderId); });

        const qint64 before = database.saleRowsRead();
        queue.start();
        QVERIFY(runTask(queue.drained(std::chrono::minutes(5))));

        QStringList expected;
        for (int n = 0; n < kWaiting; ++n) {
            expected.append(saleOf(n, {}).orderId);
        }
        QCOMPARE(sent, expected);
        QCOMPARE(status.unsentCount(), 0);
        QCOMPARE(queueStatusText(status), QStringLiteral("All sales sent"));
        QCOMPARE(runTask(cloud.get(QStringLiteral("product"), QStringLiteral("P")))
                     .field(QStringLiteral("quantity"))
                     ->textForm(),
                 QString::number(5000 - kWaiting));
        // The start's read of the status, then one row per sale and the one that finds none.
        QVERIFY2(database.saleRowsRead() - before <= 2 * kWaiting + 1,
                 qPrintable(QString::number(database.saleRowsRead() - before)));
    }
};

QTEST_GUILESS_MAIN(TestLongQueue)
#include "test_long_queue.moc"
