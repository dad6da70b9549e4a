/*
 * Sends writes from a linked till to a database that runs the shipped rules and checks whether
 * each is allowed or denied. initTestCase loads the rules, seeds a store, a cashier and 60
 * products through an admin client, and obtains the till's account and client, which the tests
 * then share. The sale cases start from one accepted document and alter it, so a denial points to
 * the alteration. The stock cases put one product back to 100 and write a new quantity. The last
 * test sends an order and its stock writes in a single commit.
 */
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <functional>

#include "checkout/order_fields.h"
#include "cloud/anonymous_sign_in.h"
#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "granted_till.h"
#include "platform/clock.h"
#include "run_task.h"
#include "security_fixture.h"

using emulator::str;

// What a linked till may write, field by field: the sales it records and the stock it
// changes, in the forms the till writes them, and nothing a hostile or broken till makes up.
namespace {

const QString kCode = QStringLiteral("0b0e5f3c-6666-4aaa-8bbb-000000000006");

// A sale as the checkout builds it: two lines, in the till's own document form.
FirestoreFields goodSale() {
    OrderDocument sale;
    sale.orderNo = QStringLiteral("ORD-20240501140327");
    sale.lines = {{nullptr, QStringLiteral("p1"), 2}, {nullptr, QStringLiteral("p2"), 1}};
    sale.datetime = QStringLiteral("2024-05-01 14:03:27.123456");
    // Equals the number of lines, not of units: p1 twice and p2 once make three units on two
    // lines.
    sale.quantity = QStringLiteral("2");
    sale.total = QStringLiteral("75.0");
    sale.tax = QStringLiteral("0.0");
    sale.subtotal = QStringLiteral("75.0");
    // The amounts agree with each other: 100 less 75.0 gives the change of 25.0, and with no tax
    // the subtotal equals the total.
    sale.cash = QStringLiteral("100");
    sale.change = QStringLiteral("25.0");
    sale.user = QStringLiteral("cashier1");
    sale.storeId = QStringLiteral("s1");
    // Going through the till's own orderFields ties the tests to what it really writes: if that
    // form moves away from the rules, the unchanged sale is the first to be denied.
    return orderFields(sale);
}

// `count` lines, each with every value as sold: the most the rules have to check.
FirestoreValue lines(int count) {
    FirestoreArray all;
    for (int i = 0; i < count; ++i) {
        // Products are named p0 to p(count - 1), so lines(50) sells p0 to p49, the same products
        // whose stock the fifty-line commit lowers.
        all.append(
            FirestoreValue::map({{QStringLiteral("productId"), str(QStringLiteral("p%1").arg(i))},
                                 {QStringLiteral("qty"), str(QStringLiteral("1"))},
                                 {QStringLiteral("name"), str(QStringLiteral("Bread loaf"))},
                                 {QStringLiteral("price"), str(QStringLiteral("37.5"))},
                                 {QStringLiteral("tax"), str(QStringLiteral("0.0"))},
                                 {QStringLiteral("discount"), str(QStringLiteral("0.0"))}}));
    }
    return FirestoreValue::array(all);
}

using Change = std::function<void(FirestoreFields&)>;

// The returned function keeps the pointer `field`, not a copy of its text, so pass string
// literals. It serves both to change a field the sale has, such as total, and to add one it lacks,
// such as note.
Change set(const char* field, FirestoreValue value) {
    return
        [field, value](FirestoreFields& sale) { sale.insert(QString::fromLatin1(field), value); };
}
Change without(const char* field) {
    return [field](FirestoreFields& sale) { sale.remove(QString::fromLatin1(field)); };
}
// The first line with `change` made to it.
Change firstLine(std::function<void(FirestoreFields&)> change) {
    // Array and line are taken out as local copies, so both must be put back: the line into the
    // array, then the array into the sale. Without the last insert the sale would stay as it was.
    // The sale needs at least one line.
    return [change](FirestoreFields& sale) {
        FirestoreArray all = sale.value(QStringLiteral("products")).toArray();
        FirestoreFields first = all.first().toMap();
        change(first);
        all[0] = FirestoreValue::map(first);
        sale.insert(QStringLiteral("products"), FirestoreValue::array(all));
    };
}

// 100,000 ASCII characters, far below Firestore's limit of 1 MiB for a document, so a denial comes
// from the rules and not from the document's size.
const QString kLongText(100 * 1000, QLatin1Char('x'));

}  // namespace

class TestWriteRules : public QObject {
    Q_OBJECT

    QString project_;
    // Members are destroyed in reverse order: the till's client goes first, then its account,
    // while the clock and folder given to grantedTill still exist.
    QTemporaryDir folder_;
    SystemClock clock_;
    std::unique_ptr<FirestoreClient> admin_;
    std::shared_ptr<AnonymousSignIn> account_;
    std::unique_ptr<FirestoreClient> till_;

    // "allowed", "denied", or the other failure.
    static QString outcome(const std::function<void()>& request) {
        try {
            request();
            return QStringLiteral("allowed");
        } catch (const CloudError& error) {
            // Just this status counts as a denial. Any other CloudError keeps its text, so an
            // unreachable emulator cannot pass for a refused write, and the failed comparison
            // shows the cause.
            return error.status() == QStringLiteral("PERMISSION_DENIED")
                       ? QStringLiteral("denied")
                       : QStringLiteral("failed: ") + QString::fromUtf8(error.what());
        }
    }

    QString createSale(const FirestoreFields& sale) {
        return outcome([&] {
            // A new id for each sale keeps the rows independent, as create fails on a document
            // that exists. runTask stays inside the lambda so that its exception reaches outcome.
            runTask(till_->create(QStringLiteral("order"),
                                  QUuid::createUuid().toString(QUuid::Id128), sale));
        });
    }

    QString writeStock(const QString& productId, const FirestoreValue& quantity) {
        return outcome([&] {
            std::vector<FirestoreWrite> writes;
            writes.push_back(FirestoreWrite::update({QStringLiteral("product"), productId},
                                                    {{QStringLiteral("quantity"), quantity}}));
            runTask(till_->commit(std::move(writes)));
        });
    }

  private Q_SLOTS:
    void initTestCase() {
        REQUIRE_EMULATORS();
        project_ = emulator::freshProjectId(QStringLiteral("writes"));
        QVERIFY(security::loadRules(project_, security::shippedRules()));
        admin_ = security::adminClient(project_);
        emulator::seed(*admin_, "store", "s1", {{"email", str("owner@s1.example")}});
        emulator::seed(*admin_, "users", "cashier1", {{"email", str("cashier@s1.example")}});
        std::vector<emulator::SeedDocument> products;
        // p0 to p49 are for the fifty-line commit and p59 for the stock cases, so neither test
        // disturbs the other's stock.
        for (int i = 0; i < 60; ++i) {
            products.push_back({QStringLiteral("p%1").arg(i),
                                {{"store_id", str("s1")}, {"quantity", str("100")}}});
        }
        emulator::seed(*admin_, "product", products);

        // Cashier and store are the ones goodSale names, so the unchanged sale matches the grant,
        // while the row with store s2 does not.
        security::GrantedTill granted =
            security::grantedTill(project_, *admin_, folder_.filePath(QStringLiteral("till.json")),
                                  clock_, kCode, QStringLiteral("cashier1"), QStringLiteral("s1"));
        // When a check fails in initTestCase, Qt Test skips the test functions, so none of them
        // runs with a null till_.
        QVERIFY(granted.client);
        account_ = std::move(granted.account);
        till_ = std::move(granted.client);
    }

    void aSaleIsTakenOnlyInTheFormTheTillWrites_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("allowed");
        const auto lineWith = [](const char* key, FirestoreValue value) {
            return firstLine([key, value](FirestoreFields& l) { l.insert(key, value); });
        };
        QTest::newRow("as the till writes it") << Change() << true;
        QTest::newRow("with the line values as sold and payments")
            << Change([](FirestoreFields& sale) {
                   // firstLine returns a Change, which is applied to the sale at once. The second
                   // line stays bare, so one sale holds both forms of line.
                   firstLine([](FirestoreFields& l) {
                       l.insert("name", str("Bread loaf"));
                       l.insert("price", str("37.5"));
                       l.insert("tax", str("0.0"));
                       l.insert("discount", str("0.0"));
                   })(sale);
                   sale.insert("discount", str("0.0"));
                   sale.insert("payments",
                               FirestoreValue::array({FirestoreValue::map(
                                   {{"method", str("cash")}, {"amount", str("75.0")}})}));
               })
            << true;
        QTest::newRow("cash typed with blanks, negative change")
            << Change([](FirestoreFields& sale) {
                   // 74.5 less the total of 75.0 is -0.5. Change may be negative, whereas a
                   // negative total is denied below.
                   sale.insert("cash", str(" 74.5 "));
                   sale.insert("change", str("-0.5"));
               })
            << true;
        // This row and the next fix the limit from both sides. The sale's quantity stays "2" in
        // both, so the number of lines alone makes the difference.
        QTest::newRow("100 lines") << set("products", lines(100)) << true;
        QTest::newRow("101 lines") << set("products", lines(101)) << false;
        QTest::newRow("no lines") << set("products", FirestoreValue::array({})) << false;
        QTest::newRow("no orderNo") << without("orderNo") << false;
        QTest::newRow("orderNo in another form") << set("orderNo", str("ORD-1")) << false;
        QTest::newRow("datetime in another form")
            << set("datetime", str("2024-05-01T14:03:27Z")) << false;
        // The same amount as in the good sale, but as an integer value: the type is refused, not
        // the sum.
        QTest::newRow("total a number value") << set("total", emulator::integer(75)) << false;
        QTest::newRow("total negative") << set("total", str("-1000")) << false;
        // Starts with a valid number, so this row fails if the rules match only the beginning of
        // the text.
        QTest::newRow("total not a number") << set("total", str("75.0 ZMW")) << false;
        QTest::newRow("cash 100 kB") << set("cash", str(kLongText)) << false;
        QTest::newRow("customer 100 kB") << set("customer", str(kLongText)) << false;
        QTest::newRow("a field the till does not write") << set("note", str("x")) << false;
        QTest::newRow("another store's") << set("storeId", str("s2")) << false;
        QTest::newRow("line without productId")
            << firstLine([](FirestoreFields& l) { l.remove("productId"); }) << false;
        QTest::newRow("line qty zero") << lineWith("qty", str("0")) << false;
        QTest::newRow("line qty negative") << lineWith("qty", str("-2")) << false;
        QTest::newRow("line qty a number value") << lineWith("qty", emulator::integer(2)) << false;
        QTest::newRow("line productId 100 kB") << lineWith("productId", str(kLongText)) << false;
        QTest::newRow("line not a map")
            << set("products", FirestoreValue::array({str("p1")})) << false;
        QTest::newRow("payment without amount")
            << set("payments",
                   FirestoreValue::array({FirestoreValue::map({{"method", str("cash")}})}))
            << false;
    }
    void aSaleIsTakenOnlyInTheFormTheTillWrites() {
        QFETCH(Change, change);
        QFETCH(bool, allowed);
        FirestoreFields sale = goodSale();
        // The unchanged sale comes as an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (change) {
            change(sale);
        }
        QCOMPARE(createSale(sale), allowed ? QStringLiteral("allowed") : QStringLiteral("denied"));
    }

    // From a stock of 100.
    void aStockMovesOnlyAsASaleOrAReturnDoes_data() {
        QTest::addColumn<FirestoreValue>("quantity");
        QTest::addColumn<bool>("allowed");
        // From 100, 97 means three sold, -5 means 105 sold and 160 means 60 returned. The refused
        // 999999 would be a rise of 999,899; the exact limit between the two rises is not tested
        // here.
        QTest::newRow("lowered by a sale") << str("97") << true;
        QTest::newRow("oversold below zero") << str("-5") << true;
        QTest::newRow("raised by a return") << str("160") << true;
        QTest::newRow("a jump past a sale's worth") << str("999999") << false;
        QTest::newRow("not a number") << str("abc") << false;
        QTest::newRow("a fraction") << str("12.5") << false;
        QTest::newRow("a number value") << emulator::integer(97) << false;
        QTest::newRow("100 kB") << str(kLongText) << false;
    }
    void aStockMovesOnlyAsASaleOrAReturnDoes() {
        QFETCH(FirestoreValue, quantity);
        QFETCH(bool, allowed);
        // Allowed rows leave their own quantity behind, so the stock is set back to 100 before
        // each row; otherwise the second row would start from 97.
        emulator::seed(*admin_, "product", "p59",
                       {{"store_id", str("s1")}, {"quantity", str("100")}});
        QCOMPARE(writeStock(QStringLiteral("p59"), quantity),
                 allowed ? QStringLiteral("allowed") : QStringLiteral("denied"));
    }

    // The rules read the same two documents for every write of a commit (the grant and its
    // link), so a sale of 50 lines, its order and 50 stock writes in one commit, stays within
    // Firestore's limit of access calls per commit.
    void aSaleOfFiftyLinesCommitsInOne() {
        FirestoreFields sale = goodSale();
        sale.insert("products", lines(50));
        sale.insert("quantity", str("50"));
        std::vector<FirestoreWrite> writes;
        writes.push_back(FirestoreWrite::set({"order", "fifty-lines"}, sale));
        for (int i = 0; i < 50; ++i) {
            // Each line sells one unit, so a stock of 100 becomes 99. With the order this makes 51
            // writes, which Firestore applies together or not at all.
            writes.push_back(FirestoreWrite::update({"product", QStringLiteral("p%1").arg(i)},
                                                    {{"quantity", str("99")}}));
        }
        QCOMPARE(outcome([&] { runTask(till_->commit(std::move(writes))); }),
                 QStringLiteral("allowed"));
        // Reads the last product back through the admin client, to show that the commit really
        // changed the stock.
        QCOMPARE(runTask(admin_->get("product", "p49")).field("quantity")->toString(),
                 QStringLiteral("99"));
    }
};

QTEST_GUILESS_MAIN(TestWriteRules)
#include "test_write_rules.moc"
