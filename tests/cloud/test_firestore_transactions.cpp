/*
 * Checks transactions and atomic commits of FirestoreClient on an emulator project seeded with two
 * products, p1 (quantity 10) and p2 (quantity 4). The usual path is beginTransaction(), batchGet()
 * with the returned handle, then commit() or rollback() with the same handle; a commit without a
 * handle is still all or nothing. Preconditions take the update time of an earlier read, so a
 * write fails once the document has changed since. Refusals are compared by status through
 * statusOf(), and a fresh read afterwards shows what was really stored.
 */
#include <QTest>

#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "run_task.h"
#include "test_environment.h"

using emulator::str;

namespace {

// Gives the status of the CloudError that the task throws, or the marker "(succeeded)", which is
// no Firestore status and so fails a comparison with an expected error.
template <typename T>
QString statusOf(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const CloudError& error) {
        return error.status();
    }
    return QStringLiteral("(succeeded)");
}

}  // namespace

// The tests change the seeded quantities freely, since init() seeds a new project before each one.
class TestFirestoreTransactions : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        REQUIRE_EMULATOR();
        project_ = emulator::freshProjectId(QStringLiteral("transactions"));
        client_ = std::make_unique<FirestoreClient>(emulator::config(project_));
        emulator::seed(*client_, "product",
                       {{"p1", {{"quantity", str("10")}, {"name", str("Soap")}}},
                        {"p2", {{"quantity", str("4")}, {"name", str("Salt")}}}});
    }
    // The client is destroyed before its project is cleared, so no request of its own is still out
    // by then.
    void cleanup() {
        client_.reset();
        if (!project_.isEmpty()) {
            emulator::clearProject(project_);
        }
    }

    void readThenCommit() {
        FirestoreClient& client = *client_;
        const QString transaction = runTask(client.beginTransaction());
        QVERIFY(!transaction.isEmpty());
        // Asks for p2, a missing document and p1, an order that is neither the seeding order nor
        // sorted, so an answer in any other order would show.
        const std::vector<FirestoreDocument> read = runTask(client.batchGet(
            {{"product", "p2"}, {"product", "gone"}, {"product", "p1"}}, transaction));
        // In the order asked for; the missing one is marked, not dropped.
        QCOMPARE(read.size(), size_t(3));
        QCOMPARE(read[0].id, QStringLiteral("p2"));
        QVERIFY(!read[1].exists);
        QCOMPARE(read[1].id, QStringLiteral("gone"));
        QCOMPARE(read[2].field("quantity")->toString(), QStringLiteral("10"));

        FirestoreWrite first = FirestoreWrite::update({"product", "p1"}, {{"quantity", str("8")}});
        // The first member, whether the document must exist, stays unset; the second ties the
        // write to the version of p1 just read.
        first.precondition = {std::nullopt, read[2].updateTime};
        // Both writes go in one commit under the transaction's handle. p2 has no precondition of
        // its own.
        runTask(client.commit(
            {first, FirestoreWrite::update({"product", "p2"}, {{"quantity", str("3")}})},
            transaction));
        const std::vector<FirestoreDocument> after =
            runTask(client.batchGet({{"product", "p1"}, {"product", "p2"}}));
        QCOMPARE(after[0].field("quantity")->toString(), QStringLiteral("8"));
        QCOMPARE(after[0].field("name")->toString(), QStringLiteral("Soap"));
        QCOMPARE(after[1].field("quantity")->toString(), QStringLiteral("3"));
    }

    // Tries two commits that each pair a good write to p2 with a bad one. The good write comes
    // first, so a client or server that applied writes one by one would leave p2 at 0.
    void failedPreconditionWritesNothing() {
        FirestoreClient& client = *client_;
        const FirestoreDocument before = runTask(client.get("product", "p1"));
        // Moves p1 from 10 to 9 and gives it a new update time, which makes the one held in
        // `before` out of date.
        runTask(client.update("product", "p1", {{"quantity", str("9")}}));
        // The document changed since it was read: the whole commit is refused.
        FirestoreWrite stale = FirestoreWrite::update({"product", "p1"}, {{"quantity", str("1")}});
        stale.precondition = {std::nullopt, before.updateTime};
        QCOMPARE(statusOf(client.commit(
                     {FirestoreWrite::update({"product", "p2"}, {{"quantity", str("0")}}), stale})),
                 QStringLiteral("FAILED_PRECONDITION"));
        // A write to a missing document fails it too.
        QCOMPARE(statusOf(client.commit(
                     {FirestoreWrite::update({"product", "p2"}, {{"quantity", str("0")}}),
                      FirestoreWrite::update({"product", "gone"}, {{"quantity", str("0")}})})),
                 QStringLiteral("NOT_FOUND"));
        const std::vector<FirestoreDocument> after =
            runTask(client.batchGet({{"product", "p1"}, {"product", "p2"}}));
        // p1 keeps the 9 of the plain update, not the 1 of the stale write, and p2 still has its
        // seeded 4.
        QCOMPARE(after[0].field("quantity")->toString(), QStringLiteral("9"));
        QCOMPARE(after[1].field("quantity")->toString(), QStringLiteral("4"));
    }

    // A read of named fields only: the rest is not sent, and the update time is the
    // document's own, so a precondition taken from it holds as from a whole read.
    void maskedReadCarriesTheUpdateTime() {
        FirestoreClient& client = *client_;
        // The empty second argument means no transaction; the third names the fields to return. A
        // missing document is still marked as such under a mask.
        const std::vector<FirestoreDocument> masked =
            runTask(client.batchGet({{"product", "p1"}, {"product", "gone"}}, {}, {"quantity"}));
        QCOMPARE(masked[0].field("quantity")->toString(), QStringLiteral("10"));
        QVERIFY(!masked[0].field("name"));
        QVERIFY(!masked[1].exists);
        QCOMPARE(masked[0].updateTime, runTask(client.get("product", "p1")).updateTime);
        FirestoreWrite write = FirestoreWrite::update({"product", "p1"}, {{"quantity", str("9")}});
        write.precondition = {std::nullopt, masked[0].updateTime};
        runTask(client.commit({write}));
        // The same write again: the first commit set the quantity to 9 and so changed the update
        // time, and the precondition no longer holds.
        QCOMPARE(statusOf(client.commit({write})), QStringLiteral("FAILED_PRECONDITION"));
        QCOMPARE(runTask(client.get("product", "p1")).field("name")->toString(),
                 QStringLiteral("Soap"));
    }

    void rollbackReleasesTheDocuments() {
        FirestoreClient& client = *client_;
        const QString transaction = runTask(client.beginTransaction());
        // The read inside the transaction is what ties p1 to it; without it the rollback would
        // have nothing to release.
        runTask(client.batchGet({{"product", "p1"}}, transaction));
        runTask(client.rollback(transaction));
        // Without the lock a plain write goes through at once, and the handle is spent.
        runTask(client.update("product", "p1", {{"quantity", str("7")}}));
        QCOMPARE(runTask(client.get("product", "p1")).field("quantity")->toString(),
                 QStringLiteral("7"));
        // Even a commit with no writes must fail on a transaction that was rolled back. Any error
        // status will do, as the test does not depend on which one the server picks.
        QVERIFY(statusOf(client.commit({}, transaction)) != QStringLiteral("(succeeded)"));
    }

    void createIfAbsentInACommit() {
        FirestoreClient& client = *client_;
        FirestoreWrite create = FirestoreWrite::set({"order", "o1"}, {{"total", str("5.0")}});
        // set() alone would overwrite an existing document. Requiring that none exists turns it
        // into a create, so the second commit is refused.
        create.precondition.exists = false;
        runTask(client.commit({create}));
        QCOMPARE(statusOf(client.commit({create})), QStringLiteral("ALREADY_EXISTS"));
    }

  private:
    QString project_;
    std::unique_ptr<FirestoreClient> client_;
};

// The generated main() runs the slots one after another in a single process.
QTEST_GUILESS_MAIN(TestFirestoreTransactions)
#include "test_firestore_transactions.moc"
