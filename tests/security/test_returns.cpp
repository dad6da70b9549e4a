// Returns of a sale, taken on a linked till under the shipped rules: saved on this computer
// first, sent through the sale queue as one commit of the return and the stock it puts back,
// stored once however often it is sent.
#include <QTemporaryDir>
#include <QTest>

#include "checkout/sale_return.h"
#include "cloud/anonymous_sign_in.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "granted_till.h"
#include "platform/clock.h"
#include "run_task.h"
#include "security_fixture.h"
#include "storage/local_database.h"
#include "store_documents.h"
#include "sync/sale_commit.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"
#include "test_environment.h"

using emulator::str;

namespace {
const QString kCode = QStringLiteral("0b0e5f3c-3333-4aaa-8bbb-000000000003");
const QString kSaleId = QStringLiteral("3F2AT000000000000001");

OrderItem item(const char* productId, const char* qty, const char* name, const char* price,
               const char* tax, const char* discount = nullptr) {
    OrderItem line;
    line.productId = QString::fromLatin1(productId);
    line.quantity = QString::fromLatin1(qty);
    line.name = QString::fromLatin1(name);
    line.price = Money::parse(QString::fromLatin1(price));
    line.tax = Money::parse(QString::fromLatin1(tax));
    if (discount)
        line.discount = Money::parse(QString::fromLatin1(discount));
    return line;
}

// Three loaves of bread and two of milk, 0.5 tax on each milk, 1.50 off the bread line.
OrderModel theSale() {
    OrderModel sale;
    sale.id = kSaleId;
    sale.orderNo = QStringLiteral("ORD-20260501100000");
    sale.products = {item("bread", "3", "Bread", "6.0", "0.0", "1.5"),
                     item("milk", "2", "Milk", "10.0", "0.5")};
    sale.discount = *Money::parse(QStringLiteral("1.5"));
    sale.subtotal = *Money::parse(QStringLiteral("36.5"));
    sale.tax = *Money::parse(QStringLiteral("1.0"));
    sale.total = *Money::parse(QStringLiteral("37.5"));
    return sale;
}

ReturnContext contextFor(int n) {
    return {QStringLiteral("3F2AR%1").arg(n, 15, 10, QLatin1Char('0')),
            QStringLiteral("2026-05-01 11:00:00.000"), QStringLiteral("cashier1"),
            QStringLiteral("s1")};
}

QString stockOf(FirestoreClient& client, const QString& productId) {
    return runTask(client.get(QStringLiteral("product"), productId))
        .field(QStringLiteral("quantity"))
        ->textForm();
}
}  // namespace

class TestReturns : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;
    SystemClock clock_;
    QString project_;
    std::unique_ptr<FirestoreClient> admin_;
    std::shared_ptr<AnonymousSignIn> account_;
    std::unique_ptr<FirestoreClient> till_;

    // The stock of both products is reset before each case: a case reads its own change.
    void seedStock() {
        emulator::seed(*admin_, QStringLiteral("product"), QStringLiteral("bread"),
                       store_documents::product(QStringLiteral("s1"), QStringLiteral("Bread"),
                                                QStringLiteral("20")));
        emulator::seed(*admin_, QStringLiteral("product"), QStringLiteral("milk"),
                       store_documents::product(QStringLiteral("s1"), QStringLiteral("Milk"),
                                                QStringLiteral("20")));
    }

    PlannedReturn plan(LocalDatabase& database, const QList<ReturnChoice>& choices, int n,
                       const QString& reason = QStringLiteral("Damaged")) {
        const OrderModel sale = theSale();
        return planReturn(sale, returnableLines(sale, {}, database.returnsOf(sale.id)), choices,
                          reason, contextFor(n));
    }

  private Q_SLOTS:
    void initTestCase() {
        REQUIRE_EMULATORS();
        project_ = emulator::freshProjectId(QStringLiteral("returns"));
        QVERIFY(security::loadRules(project_, security::shippedRules()));
        admin_ = security::adminClient(project_);
        emulator::seed(*admin_, QStringLiteral("store"), QStringLiteral("s1"),
                       {{QStringLiteral("email"), str(QStringLiteral("owner@s1.example"))}});
        emulator::seed(*admin_, QStringLiteral("users"), QStringLiteral("cashier1"),
                       {{QStringLiteral("email"), str(QStringLiteral("cashier@s1.example"))}});
        emulator::seed(*admin_, QStringLiteral("order"), kSaleId,
                       {{QStringLiteral("storeId"), str(QStringLiteral("s1"))},
                        {QStringLiteral("user"), str(QStringLiteral("cashier1"))}});

        security::GrantedTill granted =
            security::grantedTill(project_, *admin_, folder_.filePath(QStringLiteral("till.json")),
                                  clock_, kCode, QStringLiteral("cashier1"), QStringLiteral("s1"));
        QVERIFY(granted.client);
        account_ = std::move(granted.account);
        till_ = std::move(granted.client);
    }

    // Part of a line back to stock, a whole line not; the amounts are those paid (the
    // bread's discount shared over its units), and the document is of the shape the rules
    // take. The return is not one of the till's orders.
    void aReturnStoresItsDocumentAndPutsBackTheChosenStock() {
        seedStock();
        QTemporaryDir folder;
        LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
        PlannedReturn planned = plan(database, {{2, true}, {2, false}}, 1);
        QVERIFY2(planned.ok(), qPrintable(planned.error));
        // 2 × 6.0 − 2/3 of 1.5, and 2 × 10.0 with 2 × 0.5 tax.
        QCOMPARE(planned.payBack, *Money::parse(QStringLiteral("32.0")));
        QCOMPARE(payBackText(planned.payBack), QStringLiteral("Pay back K32.00"));
        database.saveReturn(planned.entry);
        QVERIFY(database.orderRecords().isEmpty());
        QVERIFY(!database.lastSale());

        SaleQueueStatus status;
        SaleQueue queue(database, *till_, status);
        queue.start();
        QVERIFY(runTask(queue.drained(std::chrono::seconds(60))));
        QCOMPARE(database.saleState(planned.entry.orderId), QueuedSale::State::Sent);
        QCOMPARE(stockOf(*admin_, QStringLiteral("bread")), QStringLiteral("22"));
        QCOMPARE(stockOf(*admin_, QStringLiteral("milk")), QStringLiteral("20"));
        const FirestoreDocument stored =
            runTask(admin_->get(QStringLiteral("refund"), planned.entry.orderId));
        QCOMPARE(stored.field(QStringLiteral("total"))->toString(), QStringLiteral("32.0"));
        QCOMPARE(stored.field(QStringLiteral("subtotal"))->toString(), QStringLiteral("31.0"));
        QCOMPARE(stored.field(QStringLiteral("orderId"))->toString(), kSaleId);
        const FirestoreArray& lines = stored.field(QStringLiteral("products"))->toArray();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1].toMap().value(QStringLiteral("restock")).toBool(), false);
        QCOMPARE(lines[1].toMap().value(QStringLiteral("tax")).toString(), QStringLiteral("1.0"));
    }

    // What a line has left to return is what was sold less this till's earlier returns of
    // it; more is refused before anything is saved, as are an empty return and no reason.
    void moreThanLeftIsRefusedLocally() {
        QTemporaryDir folder;
        LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
        PlannedReturn first = plan(database, {{2, true}, {0, true}}, 2);
        QVERIFY(first.ok());
        database.saveReturn(first.entry);
        const QList<ReturnableLine> left =
            returnableLines(theSale(), {}, database.returnsOf(kSaleId));
        QCOMPARE(left[0].returnable(), qint64(1));
        QCOMPARE(left[1].returnable(), qint64(2));

        struct Case {
            QList<ReturnChoice> choices;
            QString reason;
        };
        const QList<Case> refused{{{{2, true}, {0, true}}, QStringLiteral("Damaged")},
                                  {{{0, true}, {3, false}}, QStringLiteral("Damaged")},
                                  {{{0, true}, {0, true}}, QStringLiteral("Damaged")},
                                  {{{-1, true}, {0, true}}, QStringLiteral("Damaged")},
                                  {{{1, true}, {0, true}}, QStringLiteral("  ")}};
        for (const Case& c : refused) {
            const PlannedReturn planned = plan(database, c.choices, 3, c.reason);
            QVERIFY(!planned.ok());
            QVERIFY(planned.entry.order.isEmpty());
        }
        QVERIFY(plan(database, {{1, true}, {2, true}}, 3).ok());
    }

    // Taken offline, the return waits on this computer and goes once the cloud is back.
    void anOfflineReturnIsSentLater() {
        seedStock();
        QTemporaryDir folder;
        LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
        PlannedReturn planned = plan(database, {{0, true}, {1, true}}, 4);
        database.saveReturn(planned.entry);
        {
            FirestoreConfig closed = emulator::config(project_);
            closed.emulatorHost = QStringLiteral("127.0.0.1:9");
            FirestoreClient offline(closed);
            SaleQueueStatus status;
            SaleQueue queue(database, offline, status);
            queue.start();
            QVERIFY(QTest::qWaitFor([&] { return status.offline(); }));
            QCOMPARE(status.unsentCount(), 1);
        }
        QCOMPARE(database.saleState(planned.entry.orderId), QueuedSale::State::Waiting);
        SaleQueueStatus status;
        SaleQueue queue(database, *till_, status);
        queue.start();
        QVERIFY(runTask(queue.drained(std::chrono::seconds(60))));
        QCOMPARE(stockOf(*admin_, QStringLiteral("milk")), QStringLiteral("21"));
    }

    // A commit whose answer was lost is sent again: the return is stored once and its stock
    // put back once.
    void aResentReturnIsStoredOnce() {
        seedStock();
        QTemporaryDir folder;
        LocalDatabase database(folder.filePath(QStringLiteral("tallimo.db")));
        PlannedReturn planned = plan(database, {{3, true}, {0, true}}, 5);
        QVERIFY(planned.ok());
        QVERIFY(!runTask(commitSale(*till_, planned.entry)).alreadyStored);
        const SaleCommitResult again = runTask(commitSale(*till_, planned.entry));
        QVERIFY(again.alreadyStored);
        QCOMPARE(stockOf(*admin_, QStringLiteral("bread")), QStringLiteral("23"));
    }
};

QTEST_GUILESS_MAIN(TestReturns)
#include "test_returns.moc"
