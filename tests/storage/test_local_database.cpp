#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "storage/local_database.h"
#include "storage/schema.h"
#include "storage/sqlite_connection.h"

namespace {

// The id doubles as the name field. The quantity is a string, 10 unless given, which is the figure
// markSent is later seen to replace.
FirestoreDocument document(const QString& collection, const QString& id,
                           const QString& quantity = QStringLiteral("10")) {
    FirestoreDocument doc;
    doc.name = QStringLiteral("projects/p/databases/(default)/documents/%1/%2").arg(collection, id);
    doc.id = id;
    doc.fields.insert(QStringLiteral("name"), FirestoreValue::string(id));
    doc.fields.insert(QStringLiteral("quantity"), FirestoreValue::string(quantity));
    return doc;
}

StoredAccount accountWith(std::vector<FirestoreDocument> products,
                          std::vector<FirestoreDocument> orders = {}) {
    StoredAccount account;
    account.linkId = QStringLiteral("link-1");
    account.store = document(QStringLiteral("store"), QStringLiteral("s1"));
    account.user = document(QStringLiteral("users"), QStringLiteral("u1"));
    account.products = std::move(products);
    account.orders = std::move(orders);
    return account;
}

// The sequence is left out here, since saveSale assigns it when the sale is stored.
QueuedSale sale(const QString& orderId, const QString& productId, qint64 units) {
    QueuedSale made;
    made.orderId = orderId;
    made.order.insert(QStringLiteral("orderNo"), FirestoreValue::string(QStringLiteral("ORD-1")));
    made.decrements.append({productId, units});
    made.savedAt = QStringLiteral("2026-05-01 10:00:00.000");
    return made;
}

QStringList ids(const std::vector<FirestoreDocument>& documents) {
    QStringList list;
    for (const FirestoreDocument& doc : documents) {
        list.append(doc.id);
    }
    return list;
}

QStringList orderIds(const std::vector<QueuedSale>& sales) {
    QStringList list;
    for (const QueuedSale& queued : sales) {
        list.append(queued.orderId);
    }
    return list;
}

// An order's fields with every one the history reads, under the number `orderNo`.
FirestoreFields orderFields(const QString& orderNo) {
    const auto text = [](const char* value) { return FirestoreValue::string(value); };
    return {{"orderNo", FirestoreValue::string(orderNo)},
            {"products", FirestoreValue::array({})},
            {"datetime", text("2026-05-01 10:00:00.000")},
            {"quantity", text("0")},
            {"total", text("5")},
            {"tax", text("0")},
            {"subtotal", text("5")},
            {"cash", text("5")},
            {"change", text("0")},
            {"customer", text("")},
            {"user", text("u1")},
            {"storeId", text("s1")}};
}

QueuedSale listableSale(const QString& orderId, const QString& orderNo) {
    QueuedSale made = sale(orderId, QStringLiteral("a"), 1);
    made.order = orderFields(orderNo);
    return made;
}

FirestoreDocument cloudOrder(const QString& id, const QString& orderNo) {
    FirestoreDocument doc = document(QStringLiteral("order"), id);
    doc.fields = orderFields(orderNo);
    return doc;
}

// The ids the history lists with each order's number, in list order.
QStringList listed(const LocalDatabase& database) {
    QStringList list;
    for (const OrderPtr& order : database.orderRecords()) {
        list.append(order->id + QLatin1Char(':') + order->orderNo);
    }
    return list;
}

qint64 count(const LocalDatabase& database, const char* sql) {
    return SqliteConnection(database.path()).scalar(sql);
}

// Gives a null string when the account has no such product, so a lost product fails a comparison
// with 7 just as a wrong quantity does.
QString quantityOf(const StoredAccount& account, const QString& productId) {
    for (const FirestoreDocument& product : account.products) {
        if (product.id == productId) {
            return product.fields.value(QStringLiteral("quantity")).toString();
        }
    }
    return {};
}

}  // namespace

class TestLocalDatabase : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aNewFileIsMadeAtTheCurrentSchemaVersionInWalMode() {
        QTemporaryDir dir;
        const LocalDatabase::Opened opened = LocalDatabase::open(dir.path());
        QCOMPARE(opened.report, QString());
        QCOMPARE(opened.database->path(), QDir(dir.path()).filePath(QStringLiteral("tallimo.db")));
        QVERIFY(!opened.database->hasAccount());
        // A second connection sees the version and the WAL mode because SQLite keeps both in the
        // file, not in the connection that set them.
        SqliteConnection raw(opened.database->path());
        QCOMPARE(raw.scalar("PRAGMA user_version"), qint64(schema::kCurrentVersion));
        SqliteStatement mode = raw.prepare("PRAGMA journal_mode");
        QVERIFY(mode.step());
        QCOMPARE(mode.text(0), QStringLiteral("wal"));
    }

    // A file of the first version (the account, without the list-order indexes, the update
    // times and the packed records) is brought up to date when it is opened, keeping what it
    // holds.
    void aFirstVersionFileIsMigratedKeepingItsAccount() {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("tallimo.db"));
        {
            auto database = LocalDatabase::open(dir.path()).database;
            database->saveAccount(
                accountWith({document(QStringLiteral("product"), QStringLiteral("b")),
                             document(QStringLiteral("product"), QStringLiteral("a"))}));
        }
        {
            SqliteConnection raw(path);
            raw.exec(
                "DROP INDEX products_records; DROP INDEX orders_records; "
                "ALTER TABLE products DROP COLUMN update_time; "
                "ALTER TABLE products DROP COLUMN record; "
                "ALTER TABLE orders DROP COLUMN update_time; "
                "ALTER TABLE orders DROP COLUMN record; "
                "ALTER TABLE sale_queue DROP COLUMN collection; "
                "PRAGMA user_version = 1");
        }
        const LocalDatabase::Opened opened = LocalDatabase::open(dir.path());
        QCOMPARE(opened.report, QString());
        const std::optional<StoredAccount> account = opened.database->account();
        QVERIFY(account);
        QCOMPARE(account->products.size(), size_t(2));
        QCOMPARE(account->products.front().id, QStringLiteral("b"));
        SqliteConnection raw(path);
        QCOMPARE(raw.scalar("PRAGMA user_version"), qint64(schema::kCurrentVersion));
        QCOMPARE(raw.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                            "('products_records', 'orders_records')"),
                 qint64(2));
    }

    // A queued return waits and goes like a sale but is none of the account's orders: not
    // listed when saved, nor by a download while it waits, nor the last sale to reprint. It
    // keeps its collection across a reopen and is found by the sale it returns.
    void aQueuedReturnIsNoOrder() {
        QTemporaryDir dir;
        {
            auto database = LocalDatabase::open(dir.path()).database;
            QueuedSale sold = sale(QStringLiteral("s-1"), QStringLiteral("a"), 2);
            database->saveSale(sold);
            QueuedSale refund = sale(QStringLiteral("r-1"), QStringLiteral("a"), -1);
            refund.order.insert(QStringLiteral("orderId"), FirestoreValue::string("s-1"));
            database->saveReturn(refund);
            database->saveAccount(accountWith({}));
        }
        auto database = LocalDatabase::open(dir.path()).database;
        QCOMPARE(ids(database->account()->orders), (QStringList{"s-1"}));
        QCOMPARE(database->lastSale()->orderId, QStringLiteral("s-1"));
        const std::vector<QueuedSale> returns = database->returnsOf(QStringLiteral("s-1"));
        QCOMPARE(orderIds(returns), (QStringList{"r-1"}));
        QVERIFY(returns.front().isReturn());
        QCOMPARE(returns.front().decrements.front().units, qint64(-1));
        QVERIFY(database->returnsOf(QStringLiteral("r-1")).empty());
        QCOMPARE(orderIds(database->unsentSales()), (QStringList{"s-1", "r-1"}));
    }

    void theAccountAndTheQueueSurviveAReopenInTheirOrder() {
        QTemporaryDir dir;
        {
            auto database = LocalDatabase::open(dir.path()).database;
            database->saveAccount(
                accountWith({document(QStringLiteral("product"), QStringLiteral("b")),
                             document(QStringLiteral("product"), QStringLiteral("a"))},
                            {document(QStringLiteral("order"), QStringLiteral("o-cloud"))}));
            for (const QString& id :
                 {QStringLiteral("z"), QStringLiteral("m"), QStringLiteral("a")}) {
                QueuedSale made = sale(id, QStringLiteral("a"), 2);
                database->saveSale(made);
                QVERIFY(made.sequence > 0);
            }
            database->setValue(QStringLiteral("resume/product"), QStringLiteral("token-1"));
        }
        auto database = LocalDatabase::open(dir.path()).database;
        const StoredAccount account = *database->account();
        QCOMPARE(account.linkId, QStringLiteral("link-1"));
        QCOMPARE(account.store.id, QStringLiteral("s1"));
        QCOMPARE(ids(account.products), (QStringList{"b", "a"}));
        // Own sales are listed at once, after the downloaded ones.
        QCOMPARE(ids(account.orders), (QStringList{"o-cloud", "z", "m", "a"}));
        // Kept once, in the queue, and listed from there with the fields it was sold with.
        QCOMPARE(account.orders[1].fields.value(QStringLiteral("orderNo")).toString(),
                 QStringLiteral("ORD-1"));
        QCOMPARE(account.orders[1].name, QStringLiteral("order/z"));
        const std::vector<QueuedSale> unsent = database->unsentSales();
        QCOMPARE(orderIds(unsent), (QStringList{"z", "m", "a"}));  // sale order, not id order
        QCOMPARE(unsent.front().decrements.front().units, qint64(2));
        QCOMPARE(unsent.front().order.value(QStringLiteral("orderNo")).toString(),
                 QStringLiteral("ORD-1"));
        QCOMPARE(database->value(QStringLiteral("resume/product")), QStringLiteral("token-1"));
    }

    // Damaged bytes in one waiting sale's row (SQLite's own check passes: the page is sound)
    // never stop the start: that sale is held back with the damage named, its row kept as it
    // is, and the others go on.
    void aDamagedSaleRowIsHeldBackWithTheDamageNamed_data() {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("a value type no longer readable") << QByteArray(
            "UPDATE sale_queue SET document = replace(document, 'stringValue', "
            "'stringVblue') WHERE order_id = 'm'");
        QTest::newRow("JSON cut short") << QByteArray(
            "UPDATE sale_queue SET document = substr(document, 1, 9) "
            "WHERE order_id = 'm'");
    }
    void aDamagedSaleRowIsHeldBackWithTheDamageNamed() {
        QFETCH(QByteArray, damage);
        QTemporaryDir dir;
        QString damagedText;
        {
            auto database = LocalDatabase::open(dir.path()).database;
            for (const QString& id : {QStringLiteral("z"), QStringLiteral("m")}) {
                QueuedSale made = sale(id, QStringLiteral("a"), 1);
                database->saveSale(made);
            }
            SqliteConnection raw(database->path());
            raw.exec(damage.constData());
            SqliteStatement row =
                raw.prepare("SELECT document FROM sale_queue WHERE order_id = 'm'");
            QVERIFY(row.step());
            damagedText = row.text(0);
        }
        auto database = LocalDatabase::open(dir.path()).database;
        database->saveAccount(accountWith({}, {}));
        const std::vector<QueuedSale> unsent = database->unsentSales();
        QCOMPARE(orderIds(unsent), (QStringList{"z", "m"}));
        QCOMPARE(unsent.front().state, QueuedSale::State::Waiting);
        QCOMPARE(unsent.back().state, QueuedSale::State::Refused);
        QVERIFY2(unsent.back().reason.startsWith("the sale stored on this computer is damaged"),
                 qPrintable(unsent.back().reason));
        SqliteConnection raw(database->path());
        SqliteStatement row = raw.prepare("SELECT document FROM sale_queue WHERE order_id = 'm'");
        QVERIFY(row.step());
        QCOMPARE(row.text(0), damagedText);
    }

    // A sale is in the database file itself once saved: the till killed and its "-wal" lost
    // (deleted, or a copy of the file alone) still has it.
    void aSavedSaleOutlivesALostJournal() {
        QTemporaryDir dir;
        QTemporaryDir copy;
        auto database = LocalDatabase::open(dir.path()).database;
        QueuedSale made = sale(QStringLiteral("kept"), QStringLiteral("a"), 1);
        database->saveSale(made);
        QVERIFY(QFile::exists(database->path() + QStringLiteral("-wal")));
        database->waitForBackgroundWrites();  // the checkpoint, right after the save
        // The file as a kill leaves it, without its journal.
        QVERIFY(QFile::copy(database->path(), copy.filePath(QStringLiteral("tallimo.db"))));
        const LocalDatabase::Opened reopened = LocalDatabase::open(copy.path());
        QCOMPARE(reopened.report, QString());
        QCOMPARE(orderIds(reopened.database->unsentSales()), QStringList{"kept"});
    }

    void aSecondSaveOfTheSameOrderIsRefusedAndChangesNothing() {
        QTemporaryDir dir;
        auto database = LocalDatabase::open(dir.path()).database;
        QueuedSale first = sale(QStringLiteral("o1"), QStringLiteral("a"), 1);
        database->saveSale(first);
        // The second sale has 5 units where the first has 1, so the checks below can tell a
        // refused save from one that replaced the first: one sale must remain, still with 1 unit.
        QueuedSale again = sale(QStringLiteral("o1"), QStringLiteral("a"), 5);
        QVERIFY_THROWS_EXCEPTION(StorageError, database->saveSale(again));
        QCOMPARE(database->unsentSales().size(), size_t(1));
        QCOMPARE(database->unsentSales().front().decrements.front().units, qint64(1));
    }

    void stateChangesMoveSalesOutOfAndBackIntoTheQueue() {
        QTemporaryDir dir;
        auto database = LocalDatabase::open(dir.path()).database;
        database->saveAccount(
            accountWith({document(QStringLiteral("product"), QStringLiteral("a"))}));
        for (const QString& id : {QStringLiteral("o1"), QStringLiteral("o2")}) {
            QueuedSale made = sale(id, QStringLiteral("a"), 3);
            database->saveSale(made);
        }
        // Marked on the worker connection, as the queue marks it; seen on the main one.
        QFuture<std::optional<StorageError>> marked = database->markSentOffScreen(
            QStringLiteral("o1"), {{QStringLiteral("a"), QStringLiteral("7")}});
        marked.waitForFinished();
        QVERIFY(!marked.result().has_value());
        database->markRefused(QStringLiteral("o2"), QStringLiteral("PERMISSION_DENIED (403)"));
        QCOMPARE(quantityOf(*database->account(), QStringLiteral("a")), QStringLiteral("7"));
        std::vector<QueuedSale> unsent = database->unsentSales();
        QCOMPARE(orderIds(unsent), QStringList{"o2"});  // a refused sale is kept
        QCOMPARE(unsent.front().state, QueuedSale::State::Refused);
        QCOMPARE(unsent.front().reason, QStringLiteral("PERMISSION_DENIED (403)"));
        QCOMPARE(database->sale(QStringLiteral("o1"))->state, QueuedSale::State::Sent);

        database->markWaiting(QStringLiteral("o2"));
        QCOMPARE(database->unsentSales().front().state, QueuedSale::State::Waiting);
        QCOMPARE(database->unsentSales().front().reason, QString());
    }

    // A sale is one row, its queue entry, listed from it at once and after a reopen; the
    // cloud's copy (a live update or a download) or the mark as sent takes the listing over,
    // and the sale stays listed once all along.
    void aSaleIsOneRowListedOnceThroughItsLife() {
        QTemporaryDir dir;
        {
            auto database = LocalDatabase::open(dir.path()).database;
            database->saveAccount(accountWith({}, {cloudOrder("old", "old-no")}));
            for (const QString& id : {QStringLiteral("s1"), QStringLiteral("s2")}) {
                QueuedSale made = listableSale(id, id + "-no");
                database->saveSale(made);
            }
            QCOMPARE(count(*database, "SELECT COUNT(*) FROM orders"), qint64(1));
            QCOMPARE(listed(*database), (QStringList{"old:old-no", "s1:s1-no", "s2:s2-no"}));
        }
        auto database = LocalDatabase::open(dir.path()).database;
        QCOMPARE(listed(*database), (QStringList{"old:old-no", "s1:s1-no", "s2:s2-no"}));
        QCOMPARE(ids(database->account()->orders), (QStringList{"old", "s1", "s2"}));
        QCOMPARE(LocalDatabase::readOrderRecords(database->path()).size(), qsizetype(3));

        // The cloud's copy of s1 arrives before its acknowledgement; s2 is acknowledged first.
        database->putOrder(cloudOrder("s1", "s1-cloud"));
        database->markSent(QStringLiteral("s2"), {});
        database->markSent(QStringLiteral("s1"), {});
        QCOMPARE(listed(*database), (QStringList{"old:old-no", "s1:s1-cloud", "s2:s2-no"}));
        QCOMPARE(count(*database, "SELECT COUNT(*) FROM orders"), qint64(3));
        QCOMPARE(count(*database, "SELECT COUNT(*) FROM orders WHERE record IS NULL"), qint64(0));

        // A download that has neither (the cloud lost them) lists neither; the queue stays.
        database->saveAccount(accountWith({}, {cloudOrder("old", "old-no")}));
        QCOMPARE(listed(*database), (QStringList{"old:old-no"}));
        QCOMPARE(database->sale(QStringLiteral("s2"))->state, QueuedSale::State::Sent);
    }

    // An unsent sale: a download with its copy or without it, a removal of its row (the cloud
    // cannot take what it does not have yet: the sale is still this till's) and a logout.
    void anUnsentSaleStaysListedOnceAcrossDownloadsRemovalsAndLogouts() {
        QTemporaryDir dir;
        auto database = LocalDatabase::open(dir.path()).database;
        database->saveAccount(accountWith({}));
        for (const QString& id : {QStringLiteral("s1"), QStringLiteral("s2")}) {
            QueuedSale made = listableSale(id, "ORD-1");
            database->saveSale(made);
        }
        database->saveAccount(accountWith({}, {cloudOrder("s1", "s1-cloud")}));
        QCOMPARE(listed(*database), (QStringList{"s1:s1-cloud", "s2:ORD-1"}));
        database->removeOrder(QStringLiteral("s1"));
        database->removeOrder(QStringLiteral("s2"));
        QCOMPARE(listed(*database), (QStringList{"s1:ORD-1", "s2:ORD-1"}));
        QCOMPARE(orderIds(database->unsentSales()), (QStringList{"s1", "s2"}));

        QueuedSale third = listableSale(QStringLiteral("s3"), "ORD-1");
        database->saveSale(third);
        database->clearAccount();  // logout: the queue and its sale stay
        QCOMPARE(orderIds(database->unsentSales()), (QStringList{"s1", "s2", "s3"}));
        database->saveAccount(accountWith({}));
        QCOMPARE(listed(*database), (QStringList{"s1:ORD-1", "s2:ORD-1", "s3:ORD-1"}));
    }

    // A file an earlier version wrote lists its unsent sale by an order list's row of an empty
    // document as well: that sale stays listed once, before and after it is sent, beside a
    // sale saved since.
    void aSaleListedTwiceByAnEarlierVersionIsListedOnce() {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(LocalDatabase::kFileName);
        {
            auto database = LocalDatabase::open(dir.path()).database;
            database->saveAccount(accountWith({}));
            QueuedSale made = listableSale(QStringLiteral("before"), "ORD-1");
            database->saveSale(made);
            database->waitForBackgroundWrites();
        }
        {
            SqliteConnection raw(path);
            raw.exec(
                "INSERT INTO orders (id, position, document, update_time, record) "
                "SELECT order_id, 0, '', '', NULL FROM sale_queue");
        }
        auto database = LocalDatabase::open(dir.path()).database;
        QueuedSale after = listableSale(QStringLiteral("after"), "ORD-1");
        database->saveSale(after);
        QCOMPARE(listed(*database), (QStringList{"before:ORD-1", "after:ORD-1"}));
        QCOMPARE(ids(database->account()->orders), (QStringList{"before", "after"}));
        database->markSent(QStringLiteral("before"), {});
        database->markSent(QStringLiteral("after"), {});
        QCOMPARE(listed(*database), (QStringList{"before:ORD-1", "after:ORD-1"}));
        QCOMPARE(orderIds(database->unsentSales()), QStringList());
    }

    void aNewDownloadKeepsTheOwnSalesTheCloudHasNotListedYet() {
        QTemporaryDir dir;
        auto database = LocalDatabase::open(dir.path()).database;
        database->saveAccount(accountWith({}));
        for (const QString& id : {QStringLiteral("sent"), QStringLiteral("waiting")}) {
            QueuedSale made = sale(id, QStringLiteral("a"), 1);
            database->saveSale(made);
        }
        database->markSent(QStringLiteral("sent"), {});
        // The download has the sent sale (as the cloud stores it) and not the waiting one.
        database->saveAccount(
            accountWith({}, {document(QStringLiteral("order"), QStringLiteral("sent")),
                             document(QStringLiteral("order"), QStringLiteral("old"))}));
        QCOMPARE(ids(database->account()->orders), (QStringList{"sent", "old", "waiting"}));

        database->clearAccount();  // logout
        QVERIFY(!database->hasAccount());
        QCOMPARE(database->unsentSales().size(), size_t(1));
        // Nothing of the replaced accounts stays in the file either.
        SqliteConnection file(database->path(), /*create*/ false);
        QCOMPARE(file.scalar("SELECT COUNT(*) FROM sqlite_schema WHERE name LIKE 'replaced_%' "
                             "OR name LIKE 'downloaded_%'"),
                 0);
    }

    void aDamagedFileIsSetAsideAndItsReadableSalesAreQueuedAgain_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("recovered");
        QTest::addColumn<int>("lost");
        QTest::newRow("not a database") << "garbage" << 0 << 0;
        QTest::newRow("pages after the queue overwritten") << "tail" << 2 << 0;
        QTest::newRow("written by a newer program") << "newer" << 2 << 0;
        // A file from before returns were queued: its entries have no collection.
        QTest::newRow("an older file's pages after the queue overwritten") << "older" << 2 << 0;
        // Each sale fills a page of its own; the third one's page is overwritten.
        QTest::newRow("one damaged page among five sales") << "middle" << 4 << 1;
    }
    void aDamagedFileIsSetAsideAndItsReadableSalesAreQueuedAgain() {
        QFETCH(QString, damage);
        QFETCH(int, recovered);
        QFETCH(int, lost);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("tallimo.db"));
        if (damage == QLatin1String("middle")) {
            {
                auto database = LocalDatabase::open(dir.path()).database;
                for (int i = 1; i <= 5; ++i) {
                    QueuedSale made = sale(QStringLiteral("sale-%1").arg(i), "a", 1);
                    made.order.insert(QStringLiteral("customer"),
                                      FirestoreValue::string(QString(2500, QLatin1Char('c'))));
                    database->saveSale(made);
                }
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Its row in the queue and its copy in the order list.
            const QByteArray bytes = file.readAll();
            for (qint64 at = bytes.indexOf("sale-3"); at >= 0;
                 at = bytes.indexOf("sale-3", at + 1)) {
                file.seek(at / 4096 * 4096);
                file.write(QByteArray(4096, '\x5a'));
            }
        } else if (damage == QLatin1String("garbage")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        } else {
            {
                auto database = LocalDatabase::open(dir.path()).database;
                for (const QString& id : {QStringLiteral("o1"), QStringLiteral("o2")}) {
                    QueuedSale made = sale(id, QStringLiteral("a"), 1);
                    database->saveSale(made);
                }
                std::vector<FirestoreDocument> many;
                many.reserve(3000);
                for (int i = 0; i < 3000; ++i) {
                    many.push_back(document(QStringLiteral("product"), QString::number(i)));
                }
                database->saveAccount(accountWith(many));
            }
            if (damage == QLatin1String("newer")) {
                SqliteConnection raw(path);
                raw.exec("PRAGMA user_version = 99");
            } else {
                if (damage == QLatin1String("older")) {
                    SqliteConnection(path).exec(
                        "DROP TABLE cloud_returns; ALTER TABLE sale_queue DROP COLUMN "
                        "collection; PRAGMA user_version = 7");
                }
                QFile file(path);
                QVERIFY(file.open(QIODevice::ReadWrite));
                const qint64 size = file.size();
                QVERIFY(size > 100000);
                file.seek(size / 2);
                file.write(QByteArray(int(size - size / 2), '\x5a'));
            }
        }
        const LocalDatabase::Opened opened = LocalDatabase::open(dir.path());
        QVERIFY(opened.report.contains(QStringLiteral("set aside")));
        QVERIFY2(opened.report.contains(QStringLiteral("%1 unsent sale(s)").arg(recovered)),
                 qPrintable(opened.report));
        QCOMPARE(opened.report.contains(
                     QStringLiteral("%1 sale(s) could not be read and are lost").arg(lost)),
                 lost > 0);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("tallimo.db.damaged-*")}).size() >= 1,
                 true);
        QVERIFY(!opened.database->hasAccount());  // downloaded again
        QCOMPARE(int(opened.database->unsentSales().size()), recovered);
        // The new file is sound: it opens again without a report.
        const QString again = LocalDatabase::open(dir.path()).report;
        QCOMPARE(again, QString());
    }
};

QTEST_GUILESS_MAIN(TestLocalDatabase)
#include "test_local_database.moc"
