// A real till process killed outright (SIGKILL) at points across a sale, then started again: the
// sale whose OK closed the dialog ends as exactly one order with its stock; the others leave
// nothing behind. The same for the returns of its sales: each return kept ends as exactly one
// refund document, its stock put back once.
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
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

    explicit Shop(const QString& purpose, const QString& stock = QStringLiteral("10"))
        : project(emulator::freshProjectId(purpose)) {
        cloud = std::make_shared<FirestoreClient>(emulator::config(project));
        emulator::seed(
            *cloud, QStringLiteral("product"), QStringLiteral("P"),
            store_documents::product(QStringLiteral("s1"), QStringLiteral("Milk"), stock));
    }
    std::vector<FirestoreDocument> all(const QString& collection) {
        return runTask(cloud->query(collection, {}));
    }
    int orders() { return int(all(QStringLiteral("order")).size()); }
    QString stock() {
        return runTask(cloud->get(QStringLiteral("product"), QStringLiteral("P")))
            .field(QStringLiteral("quantity"))
            ->toString();
    }
};

// Reads what the running till writes until it wrote `line` (true) or ended.
bool readUntil(QProcess& till, const QByteArray& line, QByteArray& out) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000 && till.state() == QProcess::Running) {
        till.waitForReadyRead(50);
        out += till.readAll();
        if (out.contains(line)) {
            return true;
        }
    }
    return false;
}

void killTill(QProcess& till, QByteArray& out) {
    till.kill();  // SIGKILL; TerminateProcess on Windows
    till.waitForFinished(10000);
    out += till.readAll();
}

// Runs the till in `mode` (sell, return) until it writes `line` (or ends), then kills it;
// true when it wrote `line`. What it wrote is left in `out`.
bool runAndKillAt(QProcess& till, const QString& folder, const QString& project,
                  const QString& mode, const QString& point, const QByteArray& line,
                  QByteArray& out) {
    till.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    till.start(QStringLiteral(CRASH_TILL), {folder, project, mode, point});
    if (!till.waitForStarted(10000)) {
        return false;
    }
    const bool reached = readUntil(till, line, out);
    killTill(till, out);
    return reached || out.contains(line);
}

bool runAndKillAt(QProcess& till, const QString& folder, const QString& project,
                  const QString& point, const QByteArray& line) {
    QByteArray out;
    return runAndKillAt(till, folder, project, QStringLiteral("sell"), point, line, out);
}

// The ids the till wrote after `what` ("SAVED", "RETURNED") on lines of their own.
QSet<QString> idsAfter(const QByteArray& out, const QByteArray& what) {
    QSet<QString> ids;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 2 && words.front() == what) {
            ids.insert(QString::fromLatin1(words.back()));
        }
    }
    return ids;
}

QSet<QString> idsOf(const std::vector<FirestoreDocument>& documents) {
    QSet<QString> ids;
    for (const FirestoreDocument& document : documents) {
        ids.insert(document.id);
    }
    return ids;
}

// The units a refund document takes back, and those of them it puts back to stock.
struct ReturnedUnits {
    qint64 units = 0;
    qint64 restocked = 0;
};
ReturnedUnits unitsOf(const FirestoreDocument& refund) {
    ReturnedUnits units;
    const FirestoreValue* products = refund.field(QStringLiteral("products"));
    if (!products || !products->isArray()) {
        return units;
    }
    for (const FirestoreValue& line : products->toArray()) {
        const FirestoreFields& fields = line.toMap();
        const qint64 qty = fields.value(QStringLiteral("qty")).toString().toLongLong();
        units.units += qty;
        units.restocked += fields.value(QStringLiteral("restock")).toBool() ? qty : 0;
    }
    return units;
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
            // A fixed wait on purpose: the random kill moment is the test's input (the till is
            // killed wherever it is then), not something that happens and could be waited for.
            QTest::qWait(int(moments.bounded(1200)));
            till.kill();  // SIGKILL; TerminateProcess on Windows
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

    // Killed once its return is kept, or once the return's commit went through but before it
    // was marked sent: after a restart the return is in the cloud once, its unit back once.
    void aKilledTillKeepsExactlyTheReturnsItKept_data() {
        QTest::addColumn<QString>("point");
        QTest::newRow("after the return's local commit") << "after-return-commit";
        QTest::newRow("after the return's cloud commit") << "after-return-cloud-commit";
    }
    void aKilledTillKeepsExactlyTheReturnsItKept() {
        QFETCH(QString, point);
        Shop shop(QStringLiteral("crash-return"));
        QTemporaryDir folder;
        QProcess till;
        QByteArray out;
        QVERIFY(runAndKillAt(till, folder.path(), shop.project, QStringLiteral("return"), point,
                             "POINT " + point.toLatin1(), out));
        QCOMPARE(till.exitStatus(), QProcess::CrashExit);
        const QSet<QString> kept = idsAfter(out, "RETURNED");
        QCOMPARE(kept.size(), 1);
        QVERIFY(recover(folder.path(), shop.project));
        QCOMPARE(shop.orders(), 1);
        QCOMPARE(idsOf(shop.all(QStringLiteral("refund"))), kept);
        QCOMPARE(shop.stock(), QStringLiteral("9"));  // 10, less 2 sold, plus 1 back
    }

    // A till that sells and takes returns of its sales, killed at a random moment (in a
    // local save, a cloud commit, or between them): after a restart every sale and return it
    // reported kept is in the cloud once, at most the one it was saving when killed is there
    // unreported, no return takes more than its sale sold, and the stock is exactly what the
    // stored sales took less what the stored returns put back.
    void aKillAtARandomMomentKeepsEveryReturnOnceWithItsStock() {
        const quint32 seed = killMomentSeed();
        qInfo("kill moments from seed %u (TALLIMO_CRASH_SEED=%u repeats them)", seed, seed);
        QRandomGenerator moments(seed);
        const qint64 opening = 1000;
        Shop shop(QStringLiteral("crash-returns-random"), QString::number(opening));
        QSet<QString> orders;
        QSet<QString> refunds;
        for (int run = 0; run < 4; ++run) {
            QTemporaryDir folder;
            QProcess till;
            till.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            till.start(
                QStringLiteral(CRASH_TILL),
                {folder.path(), shop.project, QStringLiteral("return"), QStringLiteral("running")});
            QVERIFY(till.waitForStarted(10000));
            QByteArray out;
            QVERIFY(readUntil(till, "READY", out));
            const int moment = int(moments.bounded(600));
            // The till trades up to the random kill moment: a fixed wait, as above.
            QTest::qWait(moment);
            killTill(till, out);
            QCOMPARE(till.exitStatus(), QProcess::CrashExit);
            QVERIFY2(!out.contains("REFUSED"), out.constData());
            const QSet<QString> saved = idsAfter(out, "SAVED");
            const QSet<QString> returned = idsAfter(out, "RETURNED");
            QVERIFY(recover(folder.path(), shop.project));
            qInfo("killed %d ms in, after %lld sales and %lld returns reported kept", moment,
                  qint64(saved.size()), qint64(returned.size()));

            const std::vector<FirestoreDocument> refundDocuments =
                shop.all(QStringLiteral("refund"));
            const QSet<QString> cloudOrders = idsOf(shop.all(QStringLiteral("order")));
            const QSet<QString> cloudRefunds = idsOf(refundDocuments);
            const QSet<QString> newOrders = cloudOrders - orders;
            const QSet<QString> newRefunds = cloudRefunds - refunds;
            QVERIFY(newOrders.contains(saved));
            QVERIFY(newOrders.size() <= saved.size() + 1);
            QVERIFY(newRefunds.contains(returned));
            QVERIFY(newRefunds.size() <= returned.size() + 1);

            QHash<QString, qint64> returnedOfSale;
            qint64 restocked = 0;
            for (const FirestoreDocument& refund : refundDocuments) {
                const QString sale = refund.field(QStringLiteral("orderId"))->toString();
                QVERIFY2(cloudOrders.contains(sale), qPrintable(refund.id));
                const ReturnedUnits units = unitsOf(refund);
                returnedOfSale[sale] += units.units;
                restocked += units.restocked;
            }
            for (auto sale = returnedOfSale.cbegin(); sale != returnedOfSale.cend(); ++sale) {
                QVERIFY2(sale.value() <= 2, qPrintable(sale.key()));  // each sale sold 2 units
            }
            QCOMPARE(shop.stock(), QString::number(opening - 2 * cloudOrders.size() + restocked));
            orders = cloudOrders;
            refunds = cloudRefunds;
        }
    }
};

QTEST_GUILESS_MAIN(TestCrash)
#include "test_crash.moc"
