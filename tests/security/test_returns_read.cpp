// The store's returns read from the cloud under the shipped rules: a return another till took
// of a sale counts here (what is left to return, the returns book the figures read), this
// till's own counts once whether sent or not, and what the rules keep from a cashier stays
// out.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "checkout/sale_return.h"
#include "cloud/anonymous_sign_in.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "granted_till.h"
#include "platform/clock.h"
#include "returns/returns_book.h"
#include "run_task.h"
#include "security_fixture.h"
#include "storage/local_database.h"
#include "store_documents.h"
#include "sync/returns_download.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"
#include "test_environment.h"

using emulator::str;

namespace {
const QString kCode = QStringLiteral("0b0e5f3c-4444-4aaa-8bbb-000000000004");
// One id ties the parts together: the seeded order, the refunds that name it and the local sale
// all use it, so returnsOf(kSaleId) can set kept returns against the sale's lines.
const QString kSaleId = QStringLiteral("3F2AT000000000000011");

OrderItem item(const char* productId, const char* qty, const char* name, const char* price) {
    OrderItem line;
    line.productId = QString::fromLatin1(productId);
    line.quantity = QString::fromLatin1(qty);
    line.name = QString::fromLatin1(name);
    line.price = Money::parse(QString::fromLatin1(price));
    // The tax is set to zero, not left unset as the discount is, so pay-back amounts here are
    // price times units.
    line.tax = Money();
    return line;
}

// Three loaves of bread and two of milk, sold by cashier1.
OrderModel theSale() {
    OrderModel sale;
    sale.id = kSaleId;
    sale.orderNo = QStringLiteral("ORD-20260501100000");
    sale.products = {item("bread", "3", "Bread", "6.0"), item("milk", "2", "Milk", "10.0")};
    // 3 × 6.0 + 2 × 10.0; with no tax and no discount the total is the same amount.
    sale.subtotal = *Money::parse(QStringLiteral("38.0"));
    sale.total = sale.subtotal;
    return sale;
}

// A refund document as a till writes it: `units` of `productId` at `price`.
FirestoreFields refund(const QString& orderId, const QString& user, const QString& storeId,
                       const char* productId, const char* units, const char* total) {
    // A return of one line only. The price is 6.0 whichever product is named, and the total is
    // taken as the caller gives it, not worked out from the units: two of bread come with "12.0".
    const FirestoreFields line{{QStringLiteral("productId"), str(QString::fromLatin1(productId))},
                               {QStringLiteral("qty"), str(QString::fromLatin1(units))},
                               {QStringLiteral("name"), str(QString::fromLatin1(productId))},
                               {QStringLiteral("price"), str(QStringLiteral("6.0"))},
                               {QStringLiteral("tax"), str(QStringLiteral("0.0"))},
                               {QStringLiteral("restock"), FirestoreValue::boolean(true)}};
    // The time is the same for each refund made here, an hour before the till's own return in the
    // first case, which is what puts that one last in the book.
    return {{QStringLiteral("orderId"), str(orderId)},
            {QStringLiteral("orderNo"), str(QStringLiteral("ORD-20260501100000"))},
            {QStringLiteral("datetime"), str(QStringLiteral("2026-05-01 12:00:00.000"))},
            {QStringLiteral("products"), FirestoreValue::array({FirestoreValue::map(line)})},
            {QStringLiteral("subtotal"), str(QString::fromLatin1(total))},
            {QStringLiteral("tax"), str(QStringLiteral("0.0"))},
            {QStringLiteral("total"), str(QString::fromLatin1(total))},
            {QStringLiteral("reason"), str(QStringLiteral("Damaged"))},
            {QStringLiteral("user"), str(user)},
            {QStringLiteral("storeId"), str(storeId)}};
}
}  // namespace

// The project is set up once and shared by both cases, so what the first case sends to the cloud
// is still there when the second reads. Each case opens a database of its own, so nothing kept
// locally passes between them.
class TestReturnsRead : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    // Declared, like the folder, before the account and the client: members are destroyed in
    // reverse order, so both outlast whatever was built with them.
    SystemClock clock_;
    QString project_;
    std::unique_ptr<FirestoreClient> admin_;
    // Held here because the GrantedTill that delivers it is a local of initTestCase and is gone
    // before the first case runs.
    std::shared_ptr<AnonymousSignIn> account_;
    std::unique_ptr<FirestoreClient> till_;

  private Q_SLOTS:
    // Runs once before the cases; a failed check here keeps them from running. The rules and the
    // store's documents are in place before the till is granted its access.
    void initTestCase() {
        REQUIRE_EMULATORS();
        project_ = emulator::freshProjectId(QStringLiteral("returns-read"));
        QVERIFY(security::loadRules(project_, security::shippedRules()));
        admin_ = security::adminClient(project_);
        emulator::seed(*admin_, QStringLiteral("store"), QStringLiteral("s1"),
                       {{QStringLiteral("email"), str(QStringLiteral("owner@s1.example"))}});
        emulator::seed(*admin_, QStringLiteral("users"), QStringLiteral("cashier1"),
                       {{QStringLiteral("email"), str(QStringLiteral("cashier@s1.example"))}});
        // Only the store and the user are seeded: the sale's lines and amounts come from
        // theSale(), never from the cloud.
        emulator::seed(*admin_, QStringLiteral("order"), kSaleId,
                       {{QStringLiteral("storeId"), str(QStringLiteral("s1"))},
                        {QStringLiteral("user"), str(QStringLiteral("cashier1"))}});
        // The ids are those of the sale's lines, so the return sent in the first case finds the
        // product it puts back. No case checks the stock, so it is not reset between them.
        for (const char* product : {"bread", "milk"}) {
            emulator::seed(
                *admin_, QStringLiteral("product"), QString::fromLatin1(product),
                store_documents::product(QStringLiteral("s1"), QString::fromLatin1(product),
                                         QStringLiteral("20")));
        }
        // Taken at another till of the same cashier; one of another cashier's sale and one of
        // another store, which this cashier's till may not read.
        emulator::seed(*admin_, QStringLiteral("refund"), QStringLiteral("9Z9ZR000000000000001"),
                       refund(kSaleId, QStringLiteral("cashier1"), QStringLiteral("s1"), "bread",
                              "2", "12.0"));
        emulator::seed(*admin_, QStringLiteral("refund"), QStringLiteral("9Z9ZR000000000000002"),
                       refund(QStringLiteral("other-sale"), QStringLiteral("cashier2"),
                              QStringLiteral("s1"), "bread", "1", "6.0"));
        // Names the same sale and cashier, so the store alone sets it apart. Were it read, bread
        // would have 3 − 2 − 1 = 0 left where the cases expect 1.
        emulator::seed(
            *admin_, QStringLiteral("refund"), QStringLiteral("9Z9ZR000000000000003"),
            refund(kSaleId, QStringLiteral("cashier1"), QStringLiteral("s2"), "bread", "1", "6.0"));

        security::GrantedTill granted =
            security::grantedTill(project_, *admin_, folder_.filePath(QStringLiteral("till.json")),
                                  clock_, kCode, QStringLiteral("cashier1"), QStringLiteral("s1"));
        QVERIFY(granted.client);
        account_ = std::move(granted.account);
        till_ = std::move(granted.client);
    }

    // Another till's return of the sale and this till's own unsent one both count against its
    // lines and in the book; once this till's is sent and read back it still counts once.
    void anotherTillsReturnCountsHere() {
        QTemporaryDir folder;
        LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
        const OrderModel sale = theSale();
        // Choices follow the order of the sale's lines: no bread, one milk back to stock. Nothing
        // is kept yet, so the whole 3 and 2 are still returnable.
        PlannedReturn own = planReturn(
            sale, returnableLines(sale, {}, database.returnsOf(kSaleId)), {{0, true}, {1, true}},
            QStringLiteral("Changed mind"),
            {QStringLiteral("3F2AR000000000000011"), QStringLiteral("2026-05-01 13:00:00.000"),
             QStringLiteral("cashier1"), QStringLiteral("s1")});
        QVERIFY2(own.ok(), qPrintable(own.error));
        // Saved with no queue running, so the return stays unsent until the queue is started
        // further down.
        database.saveReturn(own.entry);

        ReturnsBook book(database);
        ReturnsDownload download(*till_, database);
        // The book is given only the database and the download does not know the book: this
        // connection is what makes the book read again after the download has kept something.
        connect(&download, &ReturnsDownload::kept, &book,
                [&book](const QString& storeId) { book.reload(storeId); });
        QSignalSpy changed(&book, &ReturnsBook::changed);
        // The same store and cashier the till was granted for in initTestCase.
        const ReturnsDownload::Reader cashier{QStringLiteral("s1"), QStringLiteral("cashier1"),
                                              false};
        runTask(download.run(cashier));
        QCOMPARE(changed.count(), 1);

        // The seeded return of this cashier and the till's own; the other two seeded refunds are
        // not among them.
        QCOMPARE(book.returns().size(), 2);
        const QList<ReturnPtr> ofSale = book.of(kSaleId);
        QCOMPARE(ofSale.size(), 2);
        QCOMPARE(ofSale[0]->id, QStringLiteral("9Z9ZR000000000000001"));  // oldest first
        QVERIFY(!ofSale[0]->takenHere);
        QCOMPARE(ofSale[0]->total, *Money::parse(QStringLiteral("12.0")));
        QVERIFY(ofSale[1]->takenHere);
        QVERIFY(!ofSale[1]->sent);

        // Each return takes from its own line: bread 3 − 2 = 1 by the other till, milk 2 − 1 = 1
        // by this one.
        const QList<ReturnableLine> left = returnableLines(sale, {}, database.returnsOf(kSaleId));
        QCOMPARE(left[0].returnable(), qint64(1));
        QCOMPARE(left[1].returnable(), qint64(1));

        SaleQueueStatus status;
        SaleQueue queue(database, *till_, status);
        queue.start();
        QVERIFY(runTask(queue.drained(std::chrono::seconds(60))));
        // Reads the store again now that the cloud holds this till's return too, so the same
        // return arrives from both sides.
        runTask(download.again());
        QCOMPARE(book.of(kSaleId).size(), 2);
        QVERIFY(book.of(kSaleId)[1]->sent);
        // Still 2 − 1 = 1 for milk; counting the local row and its cloud copy separately would
        // leave 0.
        QCOMPARE(returnableLines(sale, {}, database.returnsOf(kSaleId))[1].returnable(), qint64(1));
    }

    // A read adds to what was kept (nobody deletes a return in the cloud), one row per return
    // however often it is read; what the rules keep from this cashier is not read.
    void aReadKeepsEachReturnOnce() {
        QTemporaryDir folder;
        LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
        FirestoreDocument earlier;
        // No document in the cloud has this id, so the row survives the reads below only if a read
        // adds to what is kept instead of replacing it.
        earlier.id = QStringLiteral("earlier");
        earlier.fields =
            refund(kSaleId, QStringLiteral("cashier1"), QStringLiteral("s1"), "milk", "1", "10.0");
        database.keepCloudReturns({earlier});
        ReturnsDownload download(*till_, database);
        const ReturnsDownload::Reader cashier{QStringLiteral("s1"), QStringLiteral("cashier1"),
                                              false};
        runTask(download.run(cashier));
        runTask(download.run(cashier));
        // A list and not a set, so that a return kept twice would show as a count of 2.
        QStringList ids;
        for (const KeptReturn& known : database.knownReturns()) {
            ids.append(known.id);
        }
        QCOMPARE(ids.count(QStringLiteral("9Z9ZR000000000000001")), 1);
        QVERIFY(ids.contains(QStringLiteral("earlier")));
        QVERIFY(!ids.contains(QStringLiteral("9Z9ZR000000000000002")));
        QVERIFY(!ids.contains(QStringLiteral("9Z9ZR000000000000003")));
        const QList<ReturnableLine> left =
            returnableLines(theSale(), {}, database.returnsOf(kSaleId));
        // Bread is 3 − 2 = 1 after two reads of the same refund.
        QCOMPARE(left[0].returnable(), qint64(1));
        // The bound allows for the first case: "earlier" alone leaves 2 − 1 = 1 milk, but when the
        // first case has run before, its return of one milk is read from the cloud as well and
        // leaves 0.
        QVERIFY(left[1].returnable() <= qint64(1));
        // The logout forgets them with the account.
        database.clearAccount();
        // Even "earlier" is gone, which no read could bring back.
        QVERIFY(database.knownReturns().empty());
    }
};

// Runs without a GUI but with an event loop, which the network calls and the queue need. The moc
// include below is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestReturnsRead)
#include "test_returns_read.moc"
