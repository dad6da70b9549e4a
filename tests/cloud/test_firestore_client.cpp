/*
 * Runs FirestoreClient against a Firestore emulator: plain document calls, queries, refused ids,
 * dead servers, and requests cut off by the client's destruction. init() picks a new project for
 * every test and data row, so a count or an empty query sees just what that run wrote. Client
 * calls return coroutine tasks; runTask() yields the result or throws the CloudError, and
 * failureOf() turns that throw into a value to compare. client_ sends through network_, whose list
 * of sent requests shows whether anything left the process, so the client has to be destroyed
 * before the network.
 */
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <cmath>
#include <limits>

#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "recording_network_access_manager.h"
#include "run_task.h"
#include "test_environment.h"

using emulator::integer;
using emulator::str;

namespace {

// Runs `task` and returns the CloudError it failed with (or fails the test).
template <typename T>
CloudError failureOf(QCoro::Task<T> task) {
    // The result of a task that succeeds is dropped here; only the exception matters.
    try {
        runTask(std::move(task));
    } catch (const CloudError& error) {
        return error;
    }
    // Reached when nothing was thrown. The status "(succeeded)" and the code -1 match no expected
    // failure, so the caller's own QCOMPARE reports the surprise.
    return CloudError(QStringLiteral("(succeeded)"), -1, {});
}

// Reads a document and writes how the read ended into `ended`; when it failed, and
// `askAgain`, it reads once more at once (as a caller that retries would).
QCoro::Task<> readAndRecord(FirestoreClient& client, QStringList* ended, bool askAgain) {
    // The coroutine keeps a reference and a pointer, not copies, so `ended` has to outlive it, and
    // `client` has to live until the last request made here has ended.
    try {
        co_await client.get(QStringLiteral("product"), QStringLiteral("p1"));
        ended->append(QStringLiteral("answered"));
        // Leaves before the retry below, so a read that is answered adds exactly one entry.
        co_return;
    } catch (const CloudError& error) {
        ended->append(error.status());
    }
    // The second read sits outside the handler because C++ forbids co_await inside a catch block.
    // When the first read was ended by the client's destructor, this code runs while that
    // destructor is still at work.
    if (askAgain) {
        try {
            co_await client.get(QStringLiteral("product"), QStringLiteral("p1"));
            ended->append(QStringLiteral("answered"));
        } catch (const CloudError& error) {
            ended->append(error.status());
        }
    }
}

}  // namespace

// Qt Test calls the private slots by name: init() and cleanup() surround each test function, and
// also each row of a function that has a matching _data slot.
class TestFirestoreClient : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Order matters: the project name goes into the client's configuration, and the client is
    // handed a raw pointer to the network, so both must exist first.
    void init() {
        REQUIRE_EMULATOR();
        project_ = emulator::freshProjectId(QStringLiteral("client"));
        network_ = std::make_unique<RecordingNetworkAccessManager>();
        client_ = std::make_unique<FirestoreClient>(emulator::config(project_), network_.get());
    }
    // The client goes first because it still points at the network. Qt Test calls cleanup() even
    // when init() stopped early, hence the check for a project name before clearing it.
    void cleanup() {
        client_.reset();
        network_.reset();
        if (!project_.isEmpty()) {
            emulator::clearProject(project_);
        }
    }

    void createGetUpdateDelete() {
        FirestoreClient& client = *client_;
        runTask(
            client.create("product", "p1",
                          {{"name", str("Soap")}, {"quantity", str("10")}, {"tax", integer(2)}}));
        // Only "quantity" is sent, so it alone makes up the update mask. A client that replaced
        // the whole document would lose "name" and "tax", which the checks after the read would
        // show.
        runTask(client.update("product", "p1", {{"quantity", str("8")}}));
        const FirestoreDocument read = runTask(client.get("product", "p1"));
        QCOMPARE(read.id, QStringLiteral("p1"));
        // The name is the full resource path, with the project in it, while `id` is just its last
        // segment.
        QCOMPARE(
            read.name,
            QStringLiteral("projects/%1/databases/(default)/documents/product/p1").arg(project_));
        QCOMPARE(read.field("quantity")->toString(), QStringLiteral("8"));
        // Fields outside the mask keep their values and types.
        QCOMPARE(read.field("name")->toString(), QStringLiteral("Soap"));
        // Comparing whole values rather than text also proves the type: a tax that came back as
        // the string "2" would not pass as integer 2.
        QCOMPARE(*read.field("tax"), integer(2));
        QVERIFY(!read.updateTime.isEmpty());

        runTask(client.deleteDocument("product", "p1"));
        // A deleted document reads as a failure, not as an empty document. The error carries both
        // the API's status text and the HTTP code of the answer.
        const CloudError gone = failureOf(client.get("product", "p1"));
        QCOMPARE(gone.status(), QStringLiteral("NOT_FOUND"));
        QCOMPARE(gone.httpCode(), 404);
        // Deleting what is not there is not an error.
        runTask(client.deleteDocument("product", "p1"));
    }

    // add() takes no id, so the returned document is the only way to learn it. The test checks its
    // length of 20, that it ends the resource name, and that a read by it finds the stored field.
    void addGeneratesAnId() {
        const FirestoreDocument added =
            runTask(client_->add("order", {{"orderNo", str("ORD-20240501140327")}}));
        QCOMPARE(added.id.size(), 20);
        QVERIFY(added.name.endsWith(QStringLiteral("/order/") + added.id));
        const FirestoreDocument read = runTask(client_->get("order", added.id));
        QCOMPARE(read.field("orderNo")->toString(), QStringLiteral("ORD-20240501140327"));
    }

    void writeFailures() {
        FirestoreClient& client = *client_;
        runTask(client.create("order", "o1", {{"total", str("1.0")}}));
        // The second create carries another total, so the read below can tell a refusal from an
        // overwrite: 1.0 must still be there, not 2.0.
        const CloudError twice = failureOf(client.create("order", "o1", {{"total", str("2.0")}}));
        QCOMPARE(twice.status(), QStringLiteral("ALREADY_EXISTS"));
        QCOMPARE(twice.httpCode(), 409);
        QCOMPARE(runTask(client.get("order", "o1")).field("total")->toString(),
                 QStringLiteral("1.0"));
        // An update never creates a document.
        QCOMPARE(failureOf(client.update("product", "missing", {{"quantity", str("1")}})).status(),
                 QStringLiteral("NOT_FOUND"));
        const CloudError missing = failureOf(client.get("product", "missing"));
        QCOMPARE(missing.status(), QStringLiteral("NOT_FOUND"));
        // An empty filter list asks for the whole collection. It has to be empty, since the failed
        // update was the only write aimed at "product".
        QVERIFY(!runTask(client.query("product", {})).size());
    }

    void queries() {
        emulator::seed(*client_, "product",
                       {{"a1", {{"store_id", str("A")}, {"category", str("Soap")}}},
                        {"a2", {{"store_id", str("A")}, {"category", str("Food")}}},
                        {"b1", {{"store_id", str("B")}, {"category", str("Soap")}}}});
        // Keeps the order of the answer, so the comparisons below check order as well as
        // membership. Without an explicit ordering Firestore returns documents by name, which puts
        // a1 before a2.
        auto ids = [](const std::vector<FirestoreDocument>& documents) {
            QStringList list;
            for (const FirestoreDocument& document : documents) {
                list.append(document.id);
            }
            return list;
        };
        QCOMPARE(ids(runTask(client_->query("product", {{"store_id", str("A")}}))),
                 QStringList({"a1", "a2"}));
        // Several filters must all hold: a2 shares the store and b1 the category, but only a1
        // matches both.
        QCOMPARE(ids(runTask(client_->query("product",
                                            {{"store_id", str("A")}, {"category", str("Soap")}}))),
                 QStringList({"a1"}));
        QCOMPARE(ids(runTask(client_->query("product", {{"store_id", str("C")}}))), QStringList());
        // Nothing was ever written to "order" in this project. Querying a collection that does not
        // exist gives an empty list, not NOT_FOUND.
        QCOMPARE(ids(runTask(client_->query("order", {{"storeId", str("A")}}))), QStringList());
        // A filter compares type and value: the integer 1 is not the string "1".
        QCOMPARE(ids(runTask(client_->query("product", {{"store_id", integer(1)}}))),
                 QStringList());
        QCOMPARE(runTask(client_->query("product", {})).size(), size_t(3));
    }

    // Each id holds characters that mean something else in a URL, or are not ASCII, and would
    // change the path if sent as they are.
    void idsAreEncoded_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("space") << QStringLiteral("two words");
        // Unescaped, '#' starts the fragment, so the path would end at "a" and name another
        // document.
        QTest::newRow("hash") << QStringLiteral("a#b");
        // Holds a literal "%25", which would shrink to "%" if the id were decoded once too often,
        // and a lone '%' at the end, which is no valid escape by itself.
        QTest::newRow("percent") << QStringLiteral("100%25 off%");
        QTest::newRow("accent") << QStringLiteral("café");
        QTest::newRow("query") << QStringLiteral("a?b=c&d");
        // Form decoding reads '+' as a space, so this id must not come back as "a b".
        QTest::newRow("plus") << QStringLiteral("a+b");
    }
    // Takes one id through create, update, get, query and delete. All of them have to encode it
    // alike, or a later step would miss the document that the first one wrote.
    void idsAreEncoded() {
        QFETCH(QString, id);
        FirestoreClient& client = *client_;
        runTask(client.create("users", id, {{"email", str(id)}}));
        runTask(client.update("users", id, {{"photo", str("p")}}));
        const FirestoreDocument read = runTask(client.get("users", id));
        QCOMPARE(read.id, id);
        QCOMPARE(read.field("email")->toString(), id);
        QCOMPARE(read.field("photo")->toString(), QStringLiteral("p"));
        // Here the id travels as a filter value in the query, not in the path, and must still
        // match the stored text exactly.
        const std::vector<FirestoreDocument> found =
            runTask(client.query("users", {{"email", str(id)}}));
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(found.front().id, id);
        runTask(client.deleteDocument("users", id));
        QCOMPARE(failureOf(client.get("users", id)).status(), QStringLiteral("NOT_FOUND"));
        // Nothing else was created on the way (a cut path would have written elsewhere).
        QCOMPARE(runTask(client.query("users", {})).size(), size_t(0));
    }

    // These ids are refused by the client itself, before any URL is built from them and sent.
    void invalidIdsSendNothing_data() {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("climb") << QStringLiteral("../users/x");
        // "." and ".." are path segments that URL normalisation removes, so the request would
        // address a different resource.
        QTest::newRow("dot") << QStringLiteral(".");
        QTest::newRow("dotdot") << QStringLiteral("..");
        QTest::newRow("reserved") << QStringLiteral("__name__");
        // Firestore limits an id to 1500 bytes; 1501 one-byte characters are the shortest ASCII id
        // over that limit.
        QTest::newRow("too long") << QString(1501, QLatin1Char('x'));
        // Half of a surrogate pair has no valid UTF-8 form, so it cannot be sent unchanged.
        QTest::newRow("lone surrogate") << QString(QChar(0xD800));
    }
    void invalidIdsSendNothing() {
        QFETCH(QString, id);
        FirestoreClient& client = *client_;
        // The braced list is built in full before the loop body runs, so all seven calls have been
        // made by the first comparison. The last one uses the bad text as a collection name, which
        // is held to the same rule.
        for (const CloudError& error :
             {failureOf(client.get("store", id)), failureOf(client.create("store", id, {})),
              failureOf(client.update("store", id, {{"a", str("b")}})),
              failureOf(client.deleteDocument("store", id)),
              failureOf(client.batchGet({{"store", id}})),
              failureOf(client.commit({FirestoreWrite::remove({"store", id})})),
              failureOf(client.query(id, {}))}) {
            QCOMPARE(error.status(), QStringLiteral("INVALID_ARGUMENT"));
            // An HTTP code of 0 means that no answer from a server stands behind the error.
            QCOMPARE(error.httpCode(), 0);
        }
        QCOMPARE(network_->sent.size(), 0);
    }

    // Writes one field per kind of value, then reads the document back by get() and by query(), so
    // that encoding and both decoders are checked against the same input.
    void valuesKeepTheirType() {
        const FirestoreFields fields{
            {"null", FirestoreValue()},
            {"yes", FirestoreValue::boolean(true)},
            {"big", FirestoreValue::integer(std::numeric_limits<qint64>::max())},
            {"negative", FirestoreValue::integer(-3)},
            {"half", FirestoreValue::real(12.5)},
            {"whole", FirestoreValue::real(12.0)},
            {"nan", FirestoreValue::real(std::numeric_limits<double>::quiet_NaN())},
            {"text", str("Mpho — ZMW 12")},
            {"escapes", str("say \"hi\"\\ C:\\till\n\ttab \u00e9 \U0001F600 \x01")},
            {"when", FirestoreValue::timestamp("2024-05-01T14:03:27.123456Z")},
            {"blob", FirestoreValue::bytes("\x00\x01\xff")},
            {"where", FirestoreValue::geoPoint(-15.4, 28.3)},
            {"ref", FirestoreValue::reference(
                        QStringLiteral("projects/%1/databases/(default)/documents/store/s1")
                            .arg(project_))},
            {"list", FirestoreValue::array({str("a"), integer(1), FirestoreValue::map({})})},
            {"empty", FirestoreValue::array({})},
            {"nested", FirestoreValue::map({{"qty", str("2")},
                                            {"inner", FirestoreValue::map({{"x", integer(1)}})}})},
            {"odd key", str("quoted")},
        };
        runTask(client_->create("product", "typed", fields));
        const FirestoreDocument read = runTask(client_->get("product", "typed"));
        QCOMPARE(read.fields.keys(), fields.keys());
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            // For "nan" this passes only because FirestoreValue's == takes two NaNs as equal,
            // which plain doubles never are. The isnan check further down makes sure the value
            // really is NaN.
            QVERIFY2(*read.field(it.key()) == it.value(), qPrintable(it.key()));
        }
        // A query answer is decoded by its own reader: it must agree on every type.
        const std::vector<FirestoreDocument> queried = runTask(client_->query("product", {}));
        QCOMPARE(queried.size(), size_t(1));
        QCOMPARE(queried.front().name, read.name);
        QCOMPARE(queried.front().updateTime, read.updateTime);
        QVERIFY(queried.front().fields == read.fields);
        QVERIFY(std::isnan(read.field("nan")->toDouble()));
        // The largest 64-bit integer is far above 2^53, so a detour through double would round it
        // to 9223372036854775808. The exact digits show that it stayed an integer all the way.
        QCOMPARE(read.field("big")->textForm(), QStringLiteral("9223372036854775807"));
        // The fraction in the text keeps a real 12 apart from the integer 12.
        QCOMPARE(read.field("whole")->textForm(), QStringLiteral("12.0"));
        QCOMPARE(read.field("list")->textForm(), QStringLiteral("[a, 1, {}]"));
        QCOMPARE(read.field("nested")->textForm(), QStringLiteral("{inner: {x: 1}, qty: 2}"));
        // A field name that is not a plain identifier works in masks and filters too.
        runTask(client_->update("product", "typed", {{"odd key", str("changed")}}));
        QCOMPARE(runTask(client_->query("product", {{"odd key", str("changed")}})).size(),
                 size_t(1));
    }

    void unreachableAndSilentServers() {
        // Nobody listens: the connection is refused.
        QTcpServer closed;
        // With no port given the system picks a free one. Closing the server at once leaves a port
        // number that was just in use and now has no listener.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 closedPort = closed.serverPort();
        closed.close();
        FirestoreConfig config = emulator::config(project_);
        config.emulatorHost = QStringLiteral("127.0.0.1:%1").arg(closedPort);
        FirestoreClient refused(config);
        const CloudError unreachable = failureOf(refused.get("store", "s1"));
        QCOMPARE(unreachable.status(), QStringLiteral("UNAVAILABLE"));
        QCOMPARE(unreachable.httpCode(), 0);

        // A server that accepts and never answers: the timeout ends the request.
        QTcpServer silent;
        // The system completes the TCP connection for a listening socket, so the client connects
        // and sends, then waits for an answer that nobody writes.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        config.emulatorHost = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
        // Keeps the wait short. The 300 ms run out inside the client, which then reports
        // DEADLINE_EXCEEDED with no HTTP code.
        config.timeoutMs = 300;
        FirestoreClient waiting(config);
        const CloudError late = failureOf(waiting.query("product", {}));
        QCOMPARE(late.status(), QStringLiteral("DEADLINE_EXCEEDED"));
        QCOMPARE(late.httpCode(), 0);
    }

    // A client destroyed while its requests are out ends them: every caller resumes, within
    // the destructor, with CANCELLED (none waits for ever, no frame is left behind), and a
    // caller that asks again is refused at once. With the client's own network and a
    // network it was given.
    void destroyingTheClientEndsTheRequestsStillOut() {
        for (const bool givenNetwork : {false, true}) {
            std::unique_ptr<QNetworkAccessManager> network;
            if (givenNetwork) {
                network = std::make_unique<QNetworkAccessManager>();
            }
            // In the first round `network` is null, which makes the client use a network of its
            // own.
            auto client =
                std::make_unique<FirestoreClient>(emulator::config(project_), network.get());
            QStringList ended;
            // A QCoro task starts running when it is called, so the request is out by the time
            // readAndRecord() returns. Both tasks are therefore pending at the count of 2, without
            // any turn of the event loop.
            QCoro::Task<> first = readAndRecord(*client, &ended, false);
            QCoro::Task<> second = readAndRecord(*client, &ended, true);
            QCOMPARE(client->pendingRequests(), 2);

            client.reset();

            // One entry comes from the first reader and two from the second, whose retry is
            // refused as well. No event loop ran since the reset, so all three were added inside
            // the destructor.
            QCOMPARE(ended, (QStringList{"CANCELLED", "CANCELLED", "CANCELLED"}));
            QVERIFY(first.isReady());
            QVERIFY(second.isReady());
            // Nothing of the ended requests comes back later.
            QTest::qWait(100);
            QCOMPARE(ended.size(), 3);
        }
        // A client that lives on answers as before.
        QStringList ended;
        QCoro::Task<> read = readAndRecord(*client_, &ended, false);
        // Lets the event loop run until the answer is in. NOT_FOUND is a real server answer here,
        // as this project holds no "product/p1".
        QTRY_VERIFY(read.isReady());
        QCOMPARE(ended, QStringList{"NOT_FOUND"});
    }

    // Uses a local client, as the key has to be in the configuration at construction. The read
    // fails on purpose, so that the error text can be searched for the key as well as the recorded
    // URL.
    void apiKeyTravelsInAHeaderOnly() {
        FirestoreConfig config = emulator::config(project_);
        config.apiKey = QStringLiteral("secret-key-123");
        RecordingNetworkAccessManager network;
        FirestoreClient client(config, &network);
        const CloudError missing = failureOf(client.get("store", "nope"));
        QCOMPARE(missing.status(), QStringLiteral("NOT_FOUND"));
        QVERIFY(!QString::fromUtf8(missing.what()).contains(config.apiKey));
        QCOMPARE(network.sent.size(), 1);
        QVERIFY(!network.sent.first().url.contains("secret-key-123"));
    }

  private:
    QString project_;
    // Declared before client_, so that it is destroyed after it: members go in reverse order, and
    // the client holds a plain pointer to this object.
    std::unique_ptr<RecordingNetworkAccessManager> network_;
    std::unique_ptr<FirestoreClient> client_;
};

// Supplies main() with a QCoreApplication, whose event loop the network calls need, and no GUI.
// The moc include has to follow the class, because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestFirestoreClient)
#include "test_firestore_client.moc"
