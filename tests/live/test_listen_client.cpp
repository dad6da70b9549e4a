#include <QSignalSpy>
#include <QTest>

#include "cloud/firestore_client.h"
#include "cloud/listen_client.h"
#include "emulator_seed.h"
#include "grpc_listen_transport.h"
#include "run_task.h"
#include "tcp_relay.h"
#include "test_environment.h"

using emulator::str;

namespace {

constexpr int kProducts = 1;
constexpr int kStore = 2;
constexpr int kWait = 10000;

// What the client reported, as a caller keeping its own copy would hold it.
struct Recorder {
    explicit Recorder(ListenClient& client) {
        QObject::connect(&client, &ListenClient::documentChanged,
                         [this](const FirestoreDocument& document, const QList<int>& targetIds,
                                const QList<int>&) {
                             documents.insert(document.id, document);
                             for (const int id : targetIds) {
                                 members[id].insert(document.name);
                             }
                         });
        QObject::connect(&client, &ListenClient::documentRemoved, [this](const QString& name) {
            documents.remove(name.section(QLatin1Char('/'), -1));
            removed.insert(name.section(QLatin1Char('/'), -1));
        });
        QObject::connect(&client, &ListenClient::targetCurrent,
                         [this](int id, bool fullRead, const QSet<QString>& names) {
                             // After a whole read, what it did not name is gone.
                             if (fullRead) {
                                 for (const QString& name : members[id] - names) {
                                     documents.remove(name.section(QLatin1Char('/'), -1));
                                     removed.insert(name.section(QLatin1Char('/'), -1));
                                 }
                                 members[id] = names;
                             }
                             ++currentCount[id];
                             lastFullRead[id] = fullRead;
                             lastNames[id] = names;
                         });
        QObject::connect(&client, &ListenClient::stateChanged,
                         [this](ListenClient::State state) { states.append(state); });
        QObject::connect(&client, &ListenClient::resumePointChanged,
                         [this](int id, const QByteArray& token, const QString& readTime) {
                             tokens[id] = token;
                             readTimes[id] = readTime;
                         });
    }

    QString field(const QString& id, const QString& name) const {
        const FirestoreValue* value = documents.value(id).field(name);
        return value ? value->textForm() : QString();
    }

    QHash<QString, FirestoreDocument> documents;
    QSet<QString> removed;
    QHash<int, QSet<QString>> members;
    QHash<int, int> currentCount;
    QHash<int, bool> lastFullRead;
    QHash<int, QSet<QString>> lastNames;
    QHash<int, QByteArray> tokens;
    QHash<int, QString> readTimes;
    QList<ListenClient::State> states;  // every change, in order
};

FirestoreFields product(const QString& name, const QString& price) {
    return {{"store_id", str("s1")}, {"name", str(name)}, {"price", str(price)}};
}

}  // namespace

// Opens calls that only count themselves.
class CountingTransport final : public ListenTransport {
  public:
    int openCalls = 0;
    std::unique_ptr<ListenCall> open(const FirestoreConfig&, const CallMetadata&,
                                     std::shared_ptr<ListenCallSink>) override {
        return std::make_unique<Call>(openCalls);
    }

  private:
    struct Call final : ListenCall {
        explicit Call(int& count) : count_(count) { ++count_; }
        ~Call() override { --count_; }
        void addTarget(const ListenTarget&) override {}
        void removeTarget(int) override {}
        int& count_;
    };
};

class TestListenClient : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        REQUIRE_EMULATOR();
        project_ = emulator::freshProjectId(QStringLiteral("listen"));
        rest_ = std::make_unique<FirestoreClient>(emulator::config(project_));
        emulator::seed(*rest_, "product",
                       {{"p1", product("Soap", "10")},
                        {"p2", product("Rice", "25")},
                        {"p3", product("Salt", "5")},
                        {"other", {{"store_id", str("s2")}, {"name", str("Not ours")}}}});
        emulator::seed(*rest_, "store", "s1", {{"name", str("Corner Shop")}});
    }
    void cleanup() {
        rest_.reset();
        if (!project_.isEmpty()) {
            emulator::clearProject(project_);
        }
    }

    // A client that goes before the event loop runs again (the process's end) takes the
    // stream it dropped with it: no call is left open to the transport's threads.
    void aDroppedStreamEndsWithItsClient() {
        CountingTransport transport;
        {
            ListenClient client(emulator::config(project_), &transport);
            client.start();
            QCOMPARE(transport.openCalls, 1);
            client.stop();  // dropped, deleted later
        }
        QCOMPARE(transport.openCalls, 0);
    }

    // Every kind of change the phone makes reaches a listening till.
    void restWritesReachTheListener() {
        ListenClient client(emulator::config(project_), &transport_);
        Recorder seen(client);
        client.listen(productsTarget());
        client.listen(ListenTarget::forDocuments(kStore, {storeName()}));
        client.start();
        QTRY_COMPARE_WITH_TIMEOUT(seen.currentCount.value(kProducts), 1, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(seen.currentCount.value(kStore), 1, kWait);
        QCOMPARE(client.state(), ListenClient::State::Live);
        QVERIFY(seen.lastFullRead.value(kProducts));
        QCOMPARE(seen.lastNames.value(kProducts).size(), 3);  // the other store's is not ours
        QCOMPARE(seen.field("s1", "name"), QStringLiteral("Corner Shop"));

        runTask(rest_->update("product", "p1", {{"price", str("12.5")}, {"name", str("Soap XL")}}));
        runTask(rest_->create("product", "p4", product("Sugar", "30")));
        runTask(rest_->deleteDocument("product", "p2"));
        runTask(rest_->update("store", "s1", {{"name", str("Corner Shop II")}}));
        QTRY_COMPARE_WITH_TIMEOUT(seen.field("p1", "price"), QStringLiteral("12.5"), kWait);
        QCOMPARE(seen.field("p1", "name"), QStringLiteral("Soap XL"));
        QTRY_COMPARE_WITH_TIMEOUT(seen.field("p4", "name"), QStringLiteral("Sugar"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(seen.removed.contains("p2"), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(seen.field("s1", "name"), QStringLiteral("Corner Shop II"),
                                  kWait);
        QVERIFY(!seen.documents.contains("other"));
        QVERIFY(!seen.tokens.value(kProducts).isEmpty());
    }

    // A restart with a resume point reads only what changed meanwhile.
    void aResumedTargetReadsOnlyTheChanges_data() {
        QTest::addColumn<bool>("byToken");
        QTest::newRow("resume token") << true;
        QTest::newRow("read time") << false;
    }
    void aResumedTargetReadsOnlyTheChanges() {
        QFETCH(bool, byToken);
        ListenTarget resumed = productsTarget();
        QSet<QString> held;
        {
            ListenClient first(emulator::config(project_), &transport_);
            Recorder seen(first);
            first.listen(productsTarget());
            first.start();
            QTRY_VERIFY_WITH_TIMEOUT(!seen.tokens.value(kProducts).isEmpty(), kWait);
            QCOMPARE(first.documentsReceived(), 3);
            held = seen.members.value(kProducts);
            if (byToken) {
                resumed.resumeToken = seen.tokens.value(kProducts);
            } else {
                resumed.readTime = seen.readTimes.value(kProducts);
                QVERIFY(!resumed.readTime.isEmpty());
            }
        }
        runTask(rest_->update("product", "p3", {{"price", str("6")}}));
        runTask(rest_->deleteDocument("product", "p1"));

        ListenClient second(emulator::config(project_), &transport_);
        Recorder seen(second);
        seen.members[kProducts] = held;  // what the till kept from the first run
        second.listen(resumed);
        second.start();
        QTRY_COMPARE_WITH_TIMEOUT(seen.currentCount.value(kProducts), 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(seen.removed.contains("p1"), kWait);
        QCOMPARE(seen.field("p3", "price"), QStringLiteral("6"));
        // The service sends the changes, or (the emulator) the whole target again with a
        // reset, never more than what matches.
        QVERIFY(second.documentsReceived() <= 2);
    }

    // A resume point the service will not take (too old, or not its own) costs a whole
    // read, never a missed document.
    void aRefusedResumePointReadsTheTargetWhole() {
        ListenTarget stale = productsTarget();
        stale.resumeToken = QByteArray("not a token of this database");
        ListenClient client(emulator::config(project_), &transport_);
        Recorder seen(client);
        QSignalSpy refused(&client, &ListenClient::targetRefused);
        client.listen(stale);
        client.start();
        QTRY_COMPARE_WITH_TIMEOUT(seen.currentCount.value(kProducts), 1, kWait);
        QVERIFY(seen.lastFullRead.value(kProducts));
        QCOMPARE(seen.lastNames.value(kProducts).size(), 3);
        QCOMPARE(refused.count(), 0);
    }

    // The stream cut mid-way: the client says so, reconnects with backoff, and what was
    // written while it was away arrives.
    void aCutStreamReconnectsAndMissesNothing() {
        const QStringList host = emulator::host().split(QLatin1Char(':'));
        TcpRelay relay(QHostAddress(host.value(0)), quint16(host.value(1).toUInt()));
        FirestoreConfig config = emulator::config(project_);
        config.emulatorHost = relay.address();
        ListenClient client(config, &transport_);
        Recorder seen(client);
        client.listen(productsTarget());
        client.start();
        QTRY_COMPARE_WITH_TIMEOUT(seen.currentCount.value(kProducts), 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!seen.tokens.value(kProducts).isEmpty(), kWait);

        relay.setRefusing(true);
        relay.cut();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), ListenClient::State::Reconnecting, kWait);
        QVERIFY(!client.lastError().isEmpty());
        runTask(rest_->update("product", "p2", {{"price", str("26")}}));
        runTask(rest_->deleteDocument("product", "p3"));
        // Refused attempts keep it reconnecting, never stopped.
        const int refused = relay.connectionsRefused();
        QTRY_VERIFY_WITH_TIMEOUT(relay.connectionsRefused() >= refused + 2, 3 * kWait);
        QCOMPARE(client.state(), ListenClient::State::Reconnecting);

        relay.setRefusing(false);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), ListenClient::State::Live, 3 * kWait);
        QTRY_COMPARE_WITH_TIMEOUT(seen.field("p2", "price"), QStringLiteral("26"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(seen.removed.contains("p3"), kWait);
        runTask(rest_->update("product", "p1", {{"price", str("11")}}));
        QTRY_COMPARE_WITH_TIMEOUT(seen.field("p1", "price"), QStringLiteral("11"), kWait);
        QCOMPARE(relay.connectionsAccepted(), 2);
    }

    // A message the client cannot read (a hostile or broken server) drops that stream: the
    // client says so, reconnects and misses nothing, instead of staying "live" deaf.
    void anUnreadableMessageDropsTheStreamAndReconnects() {
        const QStringList host = emulator::host().split(QLatin1Char(':'));
        TcpRelay relay(QHostAddress(host.value(0)), quint16(host.value(1).toUInt()));
        FirestoreConfig config = emulator::config(project_);
        config.emulatorHost = relay.address();
        ListenClient client(config, &transport_);
        Recorder seen(client);
        client.listen(productsTarget());
        client.start();
        QTRY_COMPARE_WITH_TIMEOUT(seen.currentCount.value(kProducts), 1, kWait);
        QCOMPARE(client.state(), ListenClient::State::Live);

        relay.garbleNextMessage();
        runTask(rest_->update("product", "p2", {{"price", str("27")}}));
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), ListenClient::State::Reconnecting, kWait);
        QVERIFY(!client.lastError().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), ListenClient::State::Live, 3 * kWait);
        QTRY_COMPARE_WITH_TIMEOUT(seen.field("p2", "price"), QStringLiteral("27"), kWait);
        runTask(rest_->update("product", "p1", {{"price", str("12")}}));
        QTRY_COMPARE_WITH_TIMEOUT(seen.field("p1", "price"), QStringLiteral("12"), kWait);
    }

    // A connection that goes silent without being reset is noticed by the keepalive pings
    // (otherwise the stream would wait forever); the stream reconnects and misses nothing.
    void aSilentlyDeadConnectionIsNoticedAndReplaced() {
        const QStringList host = emulator::host().split(QLatin1Char(':'));
        TcpRelay relay(QHostAddress(host.value(0)), quint16(host.value(1).toUInt()));
        FirestoreConfig config = emulator::config(project_);
        config.emulatorHost = relay.address();
        config.listenKeepAlive = std::chrono::milliseconds(1000);
        config.listenKeepAliveTimeout = std::chrono::milliseconds(1000);
        ListenClient client(config, &transport_);
        Recorder seen(client);
        client.listen(productsTarget());
        client.start();
        QTRY_COMPARE_WITH_TIMEOUT(seen.currentCount.value(kProducts), 1, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!seen.tokens.value(kProducts).isEmpty(), kWait);
        // Silenced at once: the emulator itself closes a connection whose quiet stream is
        // pinged this often (and even every 30 s), so its pings must not reach it.
        seen.states.clear();
        relay.silence();
        // The write's own wait runs the event loop: the client may notice the dead connection
        // and be live again on a new one before it returns, so its states are looked at as
        // they came, not as they are.
        runTask(rest_->update("product", "p2", {{"price", str("27")}}));
        QTRY_VERIFY_WITH_TIMEOUT(seen.states.contains(ListenClient::State::Reconnecting), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), ListenClient::State::Live, 3 * kWait);
        QTRY_COMPARE_WITH_TIMEOUT(seen.field("p2", "price"), QStringLiteral("27"), kWait);
        QCOMPARE(relay.connectionsAccepted(), 2);
    }

  private:
    ListenTarget productsTarget() const {
        QList<FieldFilter> filters{{QStringLiteral("store_id"), str("s1")}};
        return ListenTarget::forQuery(kProducts, QStringLiteral("product"), filters);
    }
    QString storeName() const {
        return emulator::config(project_).documentsName() + QStringLiteral("/store/s1");
    }

    QString project_;
    GrpcListenTransport transport_;
    std::unique_ptr<FirestoreClient> rest_;
};

QTEST_GUILESS_MAIN(TestListenClient)
#include "test_listen_client.moc"
