/*
 * Checks that an account saved in the local SQLite file reads back just as its cloud documents
 * map, whatever state its packed records are in. account() builds documents with awkward values;
 * the tests save them, read them through an open LocalDatabase or through static functions that
 * need just the file's path, and compare the result with productFromDocument() and
 * orderFromDocument(). The mapping is therefore the measure, and is not itself judged here. Some
 * tests alter the file behind the database's back, with SQL or raw bytes, and they close it first
 * and open it again afterwards, since opening is when old files are brought up to date and damaged
 * ones set aside.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "cloud/document_mapping.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"

namespace {
FirestoreValue str(const QString& text) {
    return FirestoreValue::string(text);
}

// Builds a document as if downloaded, with its id both at the end of the full name and by itself.
// They all carry the same update time, so a test that needs a newer version sets its own.
FirestoreDocument document(const QString& collection, const QString& id, FirestoreFields fields) {
    FirestoreDocument made;
    made.name =
        QStringLiteral("projects/p/databases/(default)/documents/%1/%2").arg(collection, id);
    made.id = id;
    made.fields = std::move(fields);
    made.updateTime = QStringLiteral("2026-01-01T00:00:00.000001Z");
    return made;
}

// Quantity and images come in as ready values because the tests vary their type. The name has a
// letter outside ASCII, so a record that mishandles text encoding shows up. There is no barcode
// field, which makes the mapped barcode a case to compare as well.
FirestoreDocument product(const QString& id, FirestoreValue quantity, FirestoreValue images,
                          const QString& category = QStringLiteral("Food")) {
    return document(QStringLiteral("product"), id,
                    {{"store_id", str("s1")},
                     {"name", str(QStringLiteral("Prodükt ") + id)},
                     {"description", str("")},
                     {"category", str(category)},
                     {"images", std::move(images)},
                     {"stock_quantity", str("9")},
                     {"price", str("12.50")},
                     {"quantity", std::move(quantity)},
                     {"tax", FirestoreValue::integer(16)},
                     {"is_online", FirestoreValue::boolean(true)},
                     {"cost", str("1")}});
}

// The total also serves as the subtotal. Cash and change are fixed and fit a total of 21.0, but
// are not meant to add up for the others.
FirestoreDocument order(const QString& id, const QString& total, FirestoreArray items) {
    return document(QStringLiteral("order"), id,
                    {{"orderNo", str(QStringLiteral("ORD-") + id)},
                     {"products", FirestoreValue::array(std::move(items))},
                     {"datetime", str("2026-05-01 10:00:00.000")},
                     {"quantity", str("1")},
                     {"total", str(total)},
                     {"tax", str("0")},
                     {"subtotal", str(total)},
                     {"cash", str("30.0")},
                     {"change", str("9.0")},
                     {"customer", str("")},
                     {"user", str("u1")},
                     {"storeId", str("s1")}});
}

// The shared sample. Products run b, a, c, d and orders o2, o1, o3, so a read that sorted by id
// instead of keeping the list order would fail.
StoredAccount account() {
    StoredAccount made;
    made.linkId = QStringLiteral("L1");
    made.store = document(QStringLiteral("store"), QStringLiteral("s1"), {{"name", str("S")}});
    made.user = document(QStringLiteral("users"), QStringLiteral("u1"), {{"email", str("e")}});
    // Quantities come as text, a negative integer and a fraction, since documents may hold any of
    // these types. b and c share the category Food, so the list of categories has a repeat to
    // leave out.
    made.products = {
        product(QStringLiteral("b"), str("5"),
                FirestoreValue::array({str("https://x/1.png"), str("https://x/2.png")})),
        product(QStringLiteral("a"), FirestoreValue::integer(-3), FirestoreValue::array({}),
                QStringLiteral("Drinks")),
        product(QStringLiteral("c"), FirestoreValue::real(2.5), FirestoreValue::array({})),
        product(QStringLiteral("d"), str("1"), FirestoreValue::array({}), QStringLiteral("Tools")),
    };
    // A discounted line keeps its price, tax and discount; the order its whole discount.
    FirestoreFields line{{"productId", str("b")}, {"qty", str("2")}, {"name", str("B")},
                         {"price", str("12.5")},  {"tax", str("0")}, {"discount", str("4.0")}};
    // A line with nothing but its product id: the packed record has to give the same values for
    // the absent fields as the mapping does.
    FirestoreFields withoutQuantity{{"productId", str("a")}};
    // 2 x 12.50 less the discount of 4.00 is 21.00, and 30 paid with 9 back agrees.
    FirestoreDocument discounted =
        order(QStringLiteral("o2"), QStringLiteral("21.0"),
              {FirestoreValue::map(line), FirestoreValue::map(withoutQuantity)});
    discounted.fields.insert("discount", str("4.0"));
    made.orders = {
        discounted,
        // More decimal places than a record packs in 64 bits: read from its document.
        order(QStringLiteral("o1"), QStringLiteral("123456789012.123456789012345678"), {}),
        order(QStringLiteral("o3"), QStringLiteral("0.000000000000000001"), {}),
    };
    return made;
}

// Compares position by position, so the order of the list is checked along with the values. A
// failed QCOMPARE returns from this helper alone: the test is marked as failed, but its function
// carries on after the call.
void compareProducts(const QList<ProductPtr>& read, const std::vector<FirestoreDocument>& docs) {
    QCOMPARE(read.size(), qsizetype(docs.size()));
    for (qsizetype i = 0; i < read.size(); ++i) {
        const ProductPtr mapped = productFromDocument(docs[size_t(i)]);
        const ProductModel& got = *read[i];
        QCOMPARE(got.productId, mapped->productId);
        QCOMPARE(got.name, mapped->name);
        QCOMPARE(got.price, mapped->price);
        QCOMPARE(got.barcode, mapped->barcode);
        // Two QStrings compare equal when one is null and the other empty, so the difference
        // between an absent barcode and an empty one needs its own check.
        QCOMPARE(got.barcode.isNull(), mapped->barcode.isNull());
        QCOMPARE(got.description, mapped->description);
        QCOMPARE(got.quantity, mapped->quantity);
        QCOMPARE(got.tax, mapped->tax);
        QCOMPARE(got.images, mapped->images);
        QCOMPARE(got.category, mapped->category);
        QCOMPARE(got.stockQuantity, mapped->stockQuantity);
        QCOMPARE(got.isOnline, mapped->isOnline);
    }
}

// Works like compareProducts(), with the amounts and the lines of each order checked in loops of
// their own.
void compareOrders(const QList<OrderPtr>& read, const std::vector<FirestoreDocument>& docs) {
    QCOMPARE(read.size(), qsizetype(docs.size()));
    for (qsizetype i = 0; i < read.size(); ++i) {
        const OrderPtr mapped = orderFromDocument(docs[size_t(i)]);
        const OrderModel& got = *read[i];
        QCOMPARE(got.id, mapped->id);
        QCOMPARE(got.orderNo, mapped->orderNo);
        QCOMPARE(got.datetime, mapped->datetime);
        QCOMPARE(got.customer, mapped->customer);
        QCOMPARE(got.user, mapped->user);
        for (const auto& [a, b] : {std::pair{got.total, mapped->total},
                                   {got.tax, mapped->tax},
                                   {got.subtotal, mapped->subtotal},
                                   {got.cash, mapped->cash},
                                   {got.change, mapped->change},
                                   {got.discount, mapped->discount}}) {
            // Text and scale are both compared, so an amount has to come back in the same form and
            // not merely with the same value.
            QCOMPARE(a.text(), b.text());
            QCOMPARE(a.scale(), b.scale());
        }
        // The number of lines comes first, because the loop below uses one index for both lists.
        QCOMPARE(got.products.size(), mapped->products.size());
        for (qsizetype k = 0; k < got.products.size(); ++k) {
            QCOMPARE(got.products[k].productId, mapped->products[k].productId);
            QCOMPARE(got.products[k].quantity, mapped->products[k].quantity);
            QCOMPARE(got.products[k].price, mapped->products[k].price);
            QCOMPARE(got.products[k].discount, mapped->products[k].discount);
        }
    }
}
}  // namespace

class TestAccountRecords : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Whichever way a start reads the account, it gets what mapping the documents gives, in
    // list order: from the packed records, and from the documents where a record is missing
    // or is not one this version packs.
    void theRecordsReadBackAsTheDocumentsMap_data() {
        // SQL that is run on the saved file before it is opened again. An empty cell leaves the
        // file as it was saved.
        QTest::addColumn<QString>("records");
        QTest::newRow("packed") << "";
        // Takes away what later versions added and sets user_version back, so the next open has to
        // upgrade the file: add the columns and pack the records from the documents.
        QTest::newRow("a file of version 2")
            << "DROP INDEX products_records; DROP INDEX orders_records; "
               "CREATE INDEX products_position ON products (position); "
               "CREATE INDEX orders_position ON orders (position); "
               "ALTER TABLE products DROP COLUMN update_time; "
               "ALTER TABLE products DROP COLUMN record; "
               "ALTER TABLE orders DROP COLUMN update_time; "
               "ALTER TABLE orders DROP COLUMN record; "
               "ALTER TABLE sale_queue DROP COLUMN collection; PRAGMA user_version = 2";
        // Here the update_time and record columns stay, with their contents. Just the indexes and
        // the sale queue's collection column have to be brought up to date.
        QTest::newRow("a file of version 3")
            << "DROP INDEX products_records; DROP INDEX orders_records; "
               "CREATE INDEX products_position ON products (position); "
               "CREATE INDEX orders_position ON orders (position); "
               "ALTER TABLE sale_queue DROP COLUMN collection; PRAGMA user_version = 3";
        // The columns are there but empty, so each product and order has to be mapped from its
        // document.
        QTest::newRow("missing") << "UPDATE products SET record = NULL; "
                                    "UPDATE orders SET record = NULL";
        // The record starts with a byte that is neither of the two the test looks for below, so it
        // must be passed over and not unpacked.
        QTest::newRow("another layout") << "UPDATE products SET record = x'5a00'; "
                                           "UPDATE orders SET record = x'5a00'";
        // A file whose records the version before packed (texts in UTF-16): they are packed
        // again when it first opens.
        QTest::newRow("the layouts before UTF-8")
            << "UPDATE products SET record = CAST('Q' || substr(record, 2) AS BLOB); "
               "UPDATE orders SET record = CAST('U' || substr(record, 2) AS BLOB); "
               "DELETE FROM key_values WHERE key = 'record_layouts'";
        // The first byte is still right, so it does not give the damage away: the reader has to
        // notice that the data ends too soon and turn to the document.
        QTest::newRow("cut short") << "UPDATE products SET record = substr(record, 1, 9); "
                                      "UPDATE orders SET record = substr(record, 1, 9)";
    }
    void theRecordsReadBackAsTheDocumentsMap() {
        QFETCH(QString, records);
        QTemporaryDir dir;
        const StoredAccount stored = account();
        const QString path = QDir(dir.path()).filePath(LocalDatabase::kFileName);
        // The database lasts for this one statement, so it is closed before the SQL below changes
        // the file.
        LocalDatabase::open(dir.path()).database->saveAccount(stored);
        if (!records.isEmpty()) {
            // This has to happen before the next open, which is where upgrading and packing take
            // place.
            SqliteConnection(path).exec(records.toUtf8().constData());
        }
        auto database = LocalDatabase::open(dir.path()).database;
        // Just the rows that age the file promise new records at the open. The others are checked
        // by what they read as. Each count is of rows without a record or with a different first
        // byte, so 0 means that all were packed.
        if (records.contains(QLatin1String("user_version")) ||
            records.contains(QLatin1String("record_layouts"))) {
            // Packed once, at the first open with this version.
            QCOMPARE(
                SqliteConnection(path).scalar("SELECT COUNT(*) FROM products WHERE record IS NULL "
                                              "OR hex(substr(record, 1, 1)) <> '52'"),
                qint64(0));
            QCOMPARE(SqliteConnection(path).scalar("SELECT COUNT(*) FROM orders WHERE record IS "
                                                   "NULL OR hex(substr(record, 1, 1)) <> '56'"),
                     qint64(0));
        }
        // The same content is read three ways: from the open database, from the path alone, and as
        // the account start, which also brings the head and the categories.
        compareProducts(database->productRecords(), stored.products);
        compareOrders(database->orderRecords().unpacked(), stored.orders);
        compareOrders(LocalDatabase::readOrderRecords(path).unpacked(), stored.orders);
        const std::optional<StoredAccountStart> start = LocalDatabase::readAccountStart(path);
        QVERIFY(start);
        QCOMPARE(start->head.linkId, QStringLiteral("L1"));
        QCOMPARE(start->head.store.id, QStringLiteral("s1"));
        compareProducts(start->products, stored.products);
        // With no limit given, all the products are read at once and nothing is left to continue
        // from.
        QVERIFY(!start->restAfter);
        // In order of first appearance, each once: b gives Food, a Drinks, c Food again, d Tools.
        const QStringList categories{"Food", "Drinks", "Tools"};
        QCOMPARE(start->categories, categories);
        // Of a start that reads its first products alone: those, the categories of all, and
        // the rest read after them.
        const std::optional<StoredAccountStart> first = LocalDatabase::readAccountStart(path, 2);
        QVERIFY(first && first->restAfter);
        // Tools belongs to d, which is not among the first two, so the categories can't be
        // gathered from the products read so far.
        QCOMPARE(first->categories, categories);
        QList<ProductPtr> whole = first->products;
        QCOMPARE(whole.size(), 2);
        // restAfter marks where the first read stopped. Joined, the two parts must equal the whole
        // list, with no product missing or repeated at the seam.
        whole.append(LocalDatabase::readProductRecordsAfter(path, *first->restAfter));
        compareProducts(whole, stored.products);
        const StoredVersions versions = database->versions();
        QCOMPARE(versions.products.value(QStringLiteral("a")), stored.products[1].updateTime);
        QCOMPARE(versions.orders.size(), qsizetype(3));
    }

    // The records follow every write: a live change, a removal, a sale's committed stock.
    void theRecordsFollowEveryWrite() {
        QTemporaryDir dir;
        auto database = LocalDatabase::open(dir.path()).database;
        StoredAccount stored = account();
        database->saveAccount(stored);
        // A copy of b with a new price and a newer update time. As its id is already stored, it
        // has to replace the old row and keep its place.
        FirestoreDocument changed = stored.products[0];
        changed.fields.insert("price", str("99.00"));
        changed.updateTime = QStringLiteral("2026-02-02T00:00:00Z");
        LocalDatabase::LiveChanges changes;
        changes.products = {changed,
                            product(QStringLiteral("new"), str("1"), FirestoreValue::array({}))};
        // Leaves b, c, d and then new at the end: 4 - 1 + 1 = 4 products, which is why the checks
        // below find c at 1 and new at 3.
        changes.removedProducts = {QStringLiteral("a")};
        database->applyLiveChanges(changes);
        // No sale with this id was queued, yet the committed stock of c still has to reach its
        // record.
        database->markSent(QStringLiteral("none"),
                           {{QStringLiteral("c"), QStringLiteral("7"), QString()}});
        QList<ProductPtr> read = database->productRecords();
        QCOMPARE(read.size(), 4);
        QCOMPARE(read[0]->price, QStringLiteral("99.00"));
        QCOMPARE(read[1]->quantity, QStringLiteral("7"));
        QCOMPARE(read[3]->productId, QStringLiteral("new"));
        // The stored version has to move with the record.
        QCOMPARE(database->versions().products.value(QStringLiteral("b")),
                 QStringLiteral("2026-02-02T00:00:00Z"));
        // A file of no account, or none at all, is read after the open instead.
        database->clearAccount();
        // Both calls return an empty optional, so a caller has to test the result before using it.
        QVERIFY(!LocalDatabase::readAccountStart(database->path()));
        QVERIFY(!LocalDatabase::readAccountStart(dir.filePath(QStringLiteral("nothing.db"))));
    }

    // A large list is read in parts at once: every record once, in list order.
    void aLargeListReadInPartsKeepsItsOrder() {
        QTemporaryDir dir;
        auto database = LocalDatabase::open(dir.path()).database;
        StoredAccount stored = account();
        stored.products.clear();
        stored.orders.clear();
        // Ids are numbered in list order, so the expected lists below can be written out by
        // counting.
        for (int i = 0; i < 9000; ++i) {
            stored.products.push_back(
                product(QStringLiteral("p%1").arg(i), str("1"), FirestoreValue::array({})));
            stored.orders.push_back(order(QStringLiteral("o%1").arg(i), QStringLiteral("1.0"), {}));
        }
        database->saveAccount(stored);
        // Rows removed and added at the end, so that the parts are not even.
        LocalDatabase::LiveChanges changes;
        // One from the very start and one from the middle, with another added at the end: 9000 - 2
        // + 1 = 8999 products. The orders lose their last and gain one, so they stay at 9000.
        changes.removedProducts = {QStringLiteral("p0"), QStringLiteral("p4500")};
        changes.products = {product(QStringLiteral("late"), str("1"), FirestoreValue::array({}))};
        changes.removedOrders = {QStringLiteral("o8999")};
        changes.orders = {order(QStringLiteral("late"), QStringLiteral("2.0"), {})};
        database->applyLiveChanges(changes);
        QStringList products;
        // The expected order is built by hand from the numbers, leaving out the two removed, and
        // not from anything the database returns.
        for (int i = 1; i < 9000; ++i) {
            if (i != 4500) {
                products.append(QStringLiteral("p%1").arg(i));
            }
        }
        products.append(QStringLiteral("late"));
        QStringList orders;
        for (int i = 0; i < 8999; ++i) {
            orders.append(QStringLiteral("o%1").arg(i));
        }
        orders.append(QStringLiteral("late"));

        QStringList readProducts;
        const std::optional<StoredAccountStart> start =
            LocalDatabase::readAccountStart(database->path());
        QVERIFY(start);
        for (const ProductPtr& record : start->products) {
            readProducts.append(record->productId);
        }
        QCOMPARE(readProducts, products);
        // The first products alone, then the rest in parts: the same list.
        for (const qsizetype firstProducts : {qsizetype(1), qsizetype(1000), qsizetype(8998)}) {
            const std::optional<StoredAccountStart> first =
                LocalDatabase::readAccountStart(database->path(), firstProducts);
            QVERIFY(first && first->restAfter);
            QCOMPARE(first->products.size(), firstProducts);
            QStringList joined;
            for (const ProductPtr& record :
                 first->products +
                     LocalDatabase::readProductRecordsAfter(database->path(), *first->restAfter)) {
                joined.append(record->productId);
            }
            QCOMPARE(joined, products);
        }
        // 8999 is exactly the number of products, so there must be no rest to read.
        QVERIFY(!LocalDatabase::readAccountStart(database->path(), 8999)->restAfter);
        QStringList readOrders;
        for (const OrderPtr& record : LocalDatabase::readOrderRecords(database->path())) {
            readOrders.append(record->id);
        }
        QCOMPARE(readOrders, orders);
    }

    // A large file is not read whole when it opens; the check after the start finds the
    // damage, and the next open sets the file aside with its unsent sales kept.
    void aLargeFileIsCheckedAfterTheStart() {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(LocalDatabase::kFileName);
        {
            auto database = LocalDatabase::open(dir.path()).database;
            // The unsent sales exist nowhere else, so they are what must survive. They are saved
            // ahead of the products that make the file large.
            for (const QString& id : {QStringLiteral("q1"), QStringLiteral("q2")}) {
                QueuedSale made;
                made.orderId = id;
                made.order.insert(QStringLiteral("orderNo"), str(id));
                made.decrements.append({QStringLiteral("b"), 1});
                made.savedAt = QStringLiteral("2026-05-01 10:00:00.000");
                database->saveSale(made);
            }
            StoredAccount stored = account();
            for (int i = 0; i < 3000; ++i) {
                stored.products.push_back(
                    product(QStringLiteral("p%1").arg(i), str("1"), FirestoreValue::array({})));
            }
            database->saveAccount(stored);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        // Overwrites from the middle to the end without changing the file's length: of 101 bytes,
        // for instance, the first 50 stay and the other 51 are replaced. The database was closed
        // by the scope above, so nothing writes over the damage.
        file.seek(size / 2);
        file.write(QByteArray(int(size - size / 2), '\x5a'));
        file.close();

        // The limit is static and so shared by all tests in the program. It is kept here to be put
        // back after the last open.
        const qint64 checkedBefore = LocalDatabase::checkAtOpenBytes;
        // A quarter of the file's size makes this file count as large, so its check is put off.
        LocalDatabase::checkAtOpenBytes = size / 4;
        {
            const LocalDatabase::Opened opened = LocalDatabase::open(dir.path());
            // An empty report means the open did not notice the damage. integrityCheckDeferred()
            // is how a caller learns that the check is still to be done.
            QCOMPARE(opened.report, QString());
            QVERIFY(opened.database->integrityCheckDeferred());
            // Takes the path, not the open database. It returns a description when something is
            // wrong and an empty optional when the file is sound, as the last line of the test
            // shows.
            const std::optional<QString> problem = LocalDatabase::checkIntegrity(path);
            QVERIFY(problem && !problem->isEmpty());
        }
        // The first database is closed by now. The limit is still the low one, so the file's size
        // alone would have put the check off again; it is the problem already found that has the
        // file set aside.
        const LocalDatabase::Opened again = LocalDatabase::open(dir.path());
        LocalDatabase::checkAtOpenBytes = checkedBefore;
        QVERIFY(again.report.contains(QStringLiteral("set aside")));
        // Both sales were carried over into the database now in use.
        QCOMPARE(int(again.database->unsentSales().size()), 2);
        QVERIFY(!again.database->integrityCheckDeferred());
        // Once the file has been set aside, no .check-failed file may remain beside the new one.
        QVERIFY(!QFile::exists(path + QStringLiteral(".check-failed")));
        // A sound large file passes its check and stays in use.
        QVERIFY(!LocalDatabase::checkIntegrity(path));
    }
};

QTEST_GUILESS_MAIN(TestAccountRecords)
#include "test_account_records.moc"
