// The wait for a network reply that its client may end: a caller resumes once, from the event
// loop when its reply finishes, or cancelled when the client goes first; a reply that finishes
// after that is ignored.
#include <qcorotask.h>
#include <QNetworkReply>
#include <QtTest>
#include <functional>
#include <memory>

#include "cloud/reply_waits.h"

namespace {

// A reply that finishes when the test says so.
class HeldReply : public QNetworkReply {
  public:
    HeldReply() { open(QIODevice::ReadOnly); }
    void finish() {
        setFinished(true);
        Q_EMIT finished();
    }
    void abort() override {}

  protected:
    qint64 readData(char*, qint64) override { return -1; }
};

// A client as the cloud clients are: it ends the waits first thing in its destructor.
class Client : public QObject {
  public:
    ~Client() override { waits.end(); }
    ReplyWaits waits{*this};
};

// Waits on `waits` (for `reply`, or without one), then notes how the wait ended and runs
// `then`; touches nothing of the client after a cancelled wait.
QCoro::Task<> waitAndNote(ReplyWaits& waits, QNetworkReply* reply, QStringList* notes, QString name,
                          std::function<void()> then = {}) {
    ReplyWaits::Waiter waiter;
    waiter.reply = reply;
    co_await waits.wait(waiter);
    notes->append(name +
                  (waiter.cancelled ? QStringLiteral(" cancelled") : QStringLiteral(" resumed")));
    if (then) {
        then();
    }
}

}  // namespace

class ReplyWaitsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aFinishedReplyResumesItsCallerFromTheEventLoopOnce() {
        Client client;
        HeldReply reply;
        QStringList notes;
        QCoro::Task<> task = waitAndNote(client.waits, &reply, &notes, "a");
        QCOMPARE(client.waits.size(), 1);

        reply.finish();
        QVERIFY(notes.isEmpty());  // not inside the reply's signal
        QCoreApplication::processEvents();
        QCOMPARE(notes, QStringList{"a resumed"});
        QCOMPARE(client.waits.size(), 0);

        Q_EMIT reply.finished();
        QCoreApplication::processEvents();
        QCOMPARE(notes, QStringList{"a resumed"});
    }

    // Ended with its client, each caller resumes at once inside the destructor, cancelled, and
    // only once: its reply finishing afterwards (even with its resumption already queued) does
    // nothing.
    void destroyingTheClientCancelsEachCallerOnce() {
        auto client = std::make_unique<Client>();
        HeldReply queued;
        HeldReply late;
        QStringList notes;
        QCoro::Task<> first = waitAndNote(client->waits, &queued, &notes, "queued");
        QCoro::Task<> second = waitAndNote(client->waits, &late, &notes, "late");
        QCoro::Task<> third = waitAndNote(client->waits, nullptr, &notes, "no reply");
        queued.finish();  // its resumption waits in the event queue

        client.reset();
        QCOMPARE(notes, (QStringList{"queued cancelled", "late cancelled", "no reply cancelled"}));

        late.finish();
        QCoreApplication::processEvents();
        QCOMPARE(notes.size(), 3);
    }

    // A caller resumed without a reply may destroy the client: those after it are cancelled
    // by the client's end, not resumed a second time by the loop that was under way.
    void aCallerThatDestroysTheClientLeavesTheOthersCancelled() {
        auto client = std::make_unique<Client>();
        QStringList notes;
        QCoro::Task<> first =
            waitAndNote(client->waits, nullptr, &notes, "first", [&client] { client.reset(); });
        QCoro::Task<> second = waitAndNote(client->waits, nullptr, &notes, "second");
        QCoro::Task<> third = waitAndNote(client->waits, nullptr, &notes, "third");

        client->waits.resumeWithoutReply();
        QCOMPARE(notes, (QStringList{"first resumed", "second cancelled", "third cancelled"}));
        QVERIFY(!client);
    }
};

QTEST_GUILESS_MAIN(ReplyWaitsTest)
#include "test_reply_waits.moc"
