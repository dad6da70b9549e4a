// Lowering stock in a transaction against the emulator: two tills selling at once, and the
// products that cannot be lowered.
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "checkout/stock_transaction.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "run_task.h"
#include "test_environment.h"

namespace {
// The rules text in the refusal test spells this collection out as /product/{id}, so the two have
// to change together.
const QString kProducts = QStringLiteral("product");

// The list has exactly one entry, which is why sellOneByOne() can look at outcomes.front() alone.
QList<StockDecrement> oneUnitOf(const QString& productId) {
    QList<StockDecrement> decrements;
    decrements.append({productId, 1});
    return decrements;
}

// One till selling one unit at a time; counts the sales whose stock was lowered.
QCoro::Task<int> sellOneByOne(FirestoreClient& till, QString productId, int sales) {
    // The product id is a by-value parameter, so the coroutine keeps its own copy across each
    // co_await. The till is a reference and must outlive the task.
    int lowered = 0;
    for (int sale = 0; sale < sales; ++sale) {
        // The next sale starts only after this one is decided, so a till never competes with
        // itself. The competition comes from the other till's coroutine.
        const auto outcomes = co_await decrementStock(till, oneUnitOf(productId));
        if (outcomes.front().reduced) {
            ++lowered;
        } else {
            qWarning("a sale was not lowered: %s", qPrintable(outcomes.front().error));
        }
    }
    co_return lowered;
}

QCoro::Task<std::pair<int, int>> sellOnTwoTills(FirestoreClient& first, FirestoreClient& second,
                                                QString productId, int salesEach) {
    // A QCoro::Task starts running when it is created, not when it is awaited. Creating both
    // before the first co_await lets the two tills overlap; awaiting the first straight away would
    // run them one after the other.
    auto one = sellOneByOne(first, productId, salesEach);
    auto two = sellOneByOne(second, productId, salesEach);
    // While the first till is awaited the second keeps going on the same event loop, so the order
    // of these two awaits does not change the counts.
    const int loweredFirst = co_await one;
    const int loweredSecond = co_await two;
    co_return std::make_pair(loweredFirst, loweredSecond);
}

// Loads security rules into the emulator for `project` (they apply to every later request).
bool loadRules(const QString& project, const QString& rules) {
    const QJsonObject file{{"name", "firestore.rules"}, {"content", rules}};
    const QJsonObject body{{"rules", QJsonObject{{"files", QJsonArray{file}}}}};
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1/emulator/v1/projects/%2:securityRules")
                                     .arg(emulator::host(), project)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network.put(request, QJsonDocument(body).toJson());
    // put() returns at once and the reply finishes later from the event loop, so this local loop
    // turns the request into a blocking call. No time limit is set here.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // A connection failure and an HTTP error status both show up as an error here, so a rules text
    // the emulator rejects gives false as well.
    const bool ok = reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

// Asks the database again instead of relying on a StockOutcome. textForm() lets stock kept as text
// and stock kept as an integer be compared the same way. The field is dereferenced without a
// check, so the product must exist and have a quantity.
QString storedStock(FirestoreClient& client, const QString& productId) {
    const FirestoreDocument product = runTask(client.get(kProducts, productId));
    return product.field(QStringLiteral("quantity"))->textForm();
}
}  // namespace

// Each case works in a project id of its own, so seeded stock and loaded rules do not carry over
// from one case to the next.
class StockTransactionTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls init() before each test function, so the emulator requirement is applied to
    // every case.
    void init() { REQUIRE_EMULATOR(); }

    void twoTillsSellingTheSameProductLoseNoSale() {
        const QString project = emulator::freshProjectId(QStringLiteral("tills"));
        FirestoreClient first(emulator::config(project));
        FirestoreClient second(emulator::config(project));
        emulator::seed(first, kProducts, QStringLiteral("P"),
                       {{QStringLiteral("quantity"), emulator::str(QStringLiteral("100"))},
                        {QStringLiteral("name"), emulator::str(QStringLiteral("Bread"))}});
        // Both tills start from 100 and sell 10 units each, so 100 - 20 = 80 must remain. If both
        // read 100 and both wrote 99, the counts would still say 10 and 10, and only the stored
        // value would show the lost sale.
        const auto [loweredFirst, loweredSecond] =
            runTask(sellOnTwoTills(first, second, QStringLiteral("P"), 10));
        QCOMPARE(loweredFirst, 10);
        QCOMPARE(loweredSecond, 10);
        QCOMPARE(storedStock(first, QStringLiteral("P")), QStringLiteral("80"));
        const FirestoreDocument product = runTask(first.get(kProducts, QStringLiteral("P")));
        QCOMPARE(product.fields.size(), 2);  // nothing but "quantity" was written
        QCOMPARE(product.field(QStringLiteral("name"))->toString(), QStringLiteral("Bread"));
    }

    void productsThatCannotBeLoweredDoNotHoldUpTheOthers() {
        const QString project = emulator::freshProjectId(QStringLiteral("badlines"));
        FirestoreClient client(emulator::config(project));
        // The seeds cover stock as text, as an integer and as text that is no number. "Gone" is
        // left out on purpose, so the sale below names a product that does not exist.
        emulator::seed(client, kProducts,
                       {{QStringLiteral("A"), {{"quantity", emulator::str(QStringLiteral("10"))}}},
                        {QStringLiteral("Int"), {{"quantity", emulator::integer(7)}}},
                        {QStringLiteral("Text"), {{"quantity", emulator::str("a few")}}},
                        {QStringLiteral("B"), {{"quantity", emulator::str(QStringLiteral("3"))}}}});
        // Seven lines name six products. The two lines of A are taken together: 2 + 1 = 3, so its
        // stock goes from 10 to 7 in one outcome.
        QList<StockDecrement> sale;
        sale.append({QStringLiteral("A"), 2});
        sale.append({QStringLiteral("Gone"), 1});
        sale.append({QStringLiteral("Int"), 1});
        sale.append({QStringLiteral("Text"), 1});
        sale.append({QStringLiteral("../users/x"), 1});
        sale.append({QStringLiteral("B"), 1});
        sale.append({QStringLiteral("A"), 1});  // a second line of A adds up
        const std::vector<StockOutcome> outcomes = runTask(decrementStock(client, sale));

        // Keyed by product id, so the checks below do not depend on the order of the outcomes.
        QHash<QString, StockOutcome> byProduct;
        for (const StockOutcome& outcome : outcomes) {
            byProduct.insert(outcome.productId, outcome);
        }
        QCOMPARE(byProduct.size(), 6);
        QVERIFY(byProduct["A"].reduced);
        QCOMPARE(byProduct["A"].before, QStringLiteral("10"));
        QCOMPARE(byProduct["A"].after, QStringLiteral("7"));
        QVERIFY(byProduct["Int"].reduced);  // a whole number stored as an integer
        QCOMPARE(byProduct["Int"].after, QStringLiteral("6"));
        QVERIFY(byProduct["B"].reduced);
        QVERIFY(!byProduct["Gone"].reduced);
        QVERIFY(!byProduct["Text"].reduced);
        QVERIFY(!byProduct["../users/x"].reduced);
        QVERIFY(!byProduct["Text"].error.isEmpty());

        // The outcomes are compared with what was really stored: A 10 - 3, Int 7 - 1, B 3 - 1, and
        // Text left as it was.
        QCOMPARE(storedStock(client, QStringLiteral("A")), QStringLiteral("7"));
        QCOMPARE(storedStock(client, QStringLiteral("Int")), QStringLiteral("6"));
        QCOMPARE(storedStock(client, QStringLiteral("B")), QStringLiteral("2"));
        QCOMPARE(storedStock(client, QStringLiteral("Text")), QStringLiteral("a few"));
        // A failed decrement must not create the product. batchGet() is used because it reports a
        // missing document through exists.
        QVERIFY(runTask(client.batchGet({{kProducts, QStringLiteral("Gone")}})).front().exists ==
                false);
    }

    void aProductTheDatabaseRefusesDoesNotStopTheOthers() {
        const QString project = emulator::freshProjectId(QStringLiteral("refused"));
        FirestoreClient client(emulator::config(project));
        // Seeded before the rules are loaded, so creating "Locked" is not subject to them.
        emulator::seed(
            client, kProducts,
            {{QStringLiteral("Open"), {{"quantity", emulator::str(QStringLiteral("5"))}}},
             {QStringLiteral("Locked"), {{"quantity", emulator::str(QStringLiteral("5"))}}},
             {QStringLiteral("Other"), {{"quantity", emulator::str(QStringLiteral("9"))}}}});
        // This till may read every product but not change "Locked".
        QVERIFY(loadRules(project,
                          QStringLiteral("rules_version = '2'; service cloud.firestore { match "
                                         "/databases/{db}/documents { match /product/{id} { allow "
                                         "read: if true; allow write: if id != 'Locked'; } } }")));
        QList<StockDecrement> sale;
        sale.append({QStringLiteral("Open"), 1});
        sale.append({QStringLiteral("Locked"), 1});
        sale.append({QStringLiteral("Other"), 2});
        const std::vector<StockOutcome> outcomes = runTask(decrementStock(client, sale));
        // Here the outcomes are read by position: one for each product, in the order of the sale
        // lines.
        QCOMPARE(outcomes.size(), size_t(3));
        QVERIFY(outcomes[0].reduced);
        QVERIFY(!outcomes[1].reduced);
        // The database's own status has to reach the outcome's error text, so a refusal can be
        // told from other failures.
        QVERIFY2(outcomes[1].error.contains(QStringLiteral("PERMISSION_DENIED")),
                 qPrintable(outcomes[1].error));
        QVERIFY(outcomes[2].reduced);
        // Open 5 - 1 = 4 and Other 9 - 2 = 7 are stored although Locked, which stands between them
        // in the sale, keeps its 5.
        QCOMPARE(storedStock(client, QStringLiteral("Open")), QStringLiteral("4"));
        QCOMPARE(storedStock(client, QStringLiteral("Locked")), QStringLiteral("5"));
        QCOMPARE(storedStock(client, QStringLiteral("Other")), QStringLiteral("7"));
    }
};

// A QCoreApplication is enough here: the tests need an event loop and networking but no GUI. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(StockTransactionTest)
#include "test_stock_transaction.moc"
