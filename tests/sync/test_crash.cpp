// A real till process killed outright (SIGKILL) at points across a sale, then started again: the
// sale whose OK closed the dialog ends as exactly one order with its stock; the others leave
// nothing behind.
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "run_task.h"
#include "store_documents.h"
#include "test_environment.h"

namespace {
struct Shop {
    QString project;
    std::shared_ptr<FirestoreClient> cloud;

    explicit Shop(const QString& purpose) : project(emulator::freshProjectId(purpose)) {
        cloud = std::make_shared<FirestoreClient>(emulator::config(project));
        emulator::seed(*cloud, QStringLiteral("product"), QStringLiteral("P"),
                       store_documents::product(QStringLiteral("s1"), QStringLiteral("Milk"),
                                                QStringLiteral("10")));
    }
    int orders() { return int(runTask(cloud->query(QStringLiteral("order"), {})).size()); }
    QString stock() {
        return runTask(cloud->get(QStringLiteral("product"), QStringLiteral("P")))
            .field(QStringLiteral("quantity"))
            ->toString();
    }
};

// Runs the till until it writes `line` (or ends), then kills it; true when it wrote `line`.
bool runAndKillAt(QProcess& till, const QString& folder, const QString& project,
                  const QString& point, const QByteArray& line) {
    till.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    till.start(QStringLiteral(CRASH_TILL), {folder, project, QStringLiteral("sell"), point});
    if (!till.waitForStarted(10000)) {
        return false;
    }
    QByteArray out;
    bool reached = false;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && till.state() == QProcess::Running) {
        till.waitForReadyRead(50);
        out += till.readAll();
        if (out.contains(line)) {
            reached = true;
            break;
        }
    }
    till.kill();  // SIGKILL; TerminateProcess on Windows
    till.waitForFinished(10000);
    out += till.readAll();
    return reached || out.contains(line);
}

// The kill moments come from one seed, printed so that a failing run can be repeated with
// TALLIMO_CRASH_SEED=<seed>.
quint32 killMomentSeed() {
    bool given = false;
    const quint32 seed = qEnvironmentVariable("TALLIMO_CRASH_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::global()->generate();
}

bool recover(const QString& folder, const QString& project) {
    QProcess till;
    till.setProcessChannelMode(QProcess::ForwardedChannels);
    till.start(QStringLiteral(CRASH_TILL), {folder, project, QStringLiteral("recover")});
    return till.waitForFinished(90000) && till.exitStatus() == QProcess::NormalExit &&
           till.exitCode() == 0;
}
}  // namespace

class TestCrash : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { REQUIRE_EMULATOR(); }

    void aKilledTillKeepsExactlyTheSalesWhoseOkClosedTheDialog_data() {
        QTest::addColumn<QString>("point");
        QTest::addColumn<int>("orders");
        QTest::newRow("before the local commit") << "before-local-commit" << 0;
        QTest::newRow("after the local commit") << "after-local-commit" << 1;
        QTest::newRow("after the cloud commit") << "after-cloud-commit" << 1;
        QTest::newRow("during the receipt") << "during-receipt" << 1;
    }
    void aKilledTillKeepsExactlyTheSalesWhoseOkClosedTheDialog() {
        QFETCH(QString, point);
        QFETCH(int, orders);
        Shop shop(QStringLiteral("crash"));
        QTemporaryDir folder;
        QProcess till;
        QVERIFY(
            runAndKillAt(till, folder.path(), shop.project, point, "POINT " + point.toLatin1()));
        QCOMPARE(till.exitStatus(), QProcess::CrashExit);
        QVERIFY(recover(folder.path(), shop.project));
        QCOMPARE(shop.orders(), orders);
        QCOMPARE(shop.stock(), QString::number(10 - 2 * orders));
    }

    // Killed at a random moment while it saves and sends: a sale it reported saved is in
    // the cloud once with its stock, and no order is ever without its stock.
    void aKillAtARandomMomentKeepsExactlyTheSalesReportedSaved() {
        const quint32 seed = killMomentSeed();
        qInfo("kill moments from seed %u (TALLIMO_CRASH_SEED=%u repeats them)", seed, seed);
        QRandomGenerator moments(seed);
        Shop shop(QStringLiteral("crash-random"));
        int expected = 0;
        for (int run = 0; run < 6; ++run) {
            QTemporaryDir folder;
            QProcess till;
            till.start(
                QStringLiteral(CRASH_TILL),
                {folder.path(), shop.project, QStringLiteral("sell"), QStringLiteral("running")});
            QVERIFY(till.waitForStarted(10000));
            QTest::qWait(int(moments.bounded(1200)));  // runs the till up to the kill moment
            till.kill();                               // SIGKILL; TerminateProcess on Windows
            QVERIFY(till.waitForFinished(10000));
            const bool reported = till.readAllStandardOutput().contains("SAVED");
            QVERIFY(recover(folder.path(), shop.project));
            const int orders = shop.orders();
            // Killed between the local commit and its report, the sale is kept too.
            QVERIFY(orders == expected + 1 || (!reported && orders == expected));
            expected = orders;
            QCOMPARE(shop.stock(), QString::number(10 - 2 * orders));
        }
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "test_crash.moc"
