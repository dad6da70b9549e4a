/*
 * Runs the built companion tool as a child process and judges it by exit code, printed text and
 * the documents it leaves in the Firestore emulator. The reads go through the same client and
 * mapping functions the till uses, so a document the mapping cannot read makes a test fail. Tests
 * that write take a project id of their own, because the exact counts they expect leave no room
 * for other data. The file server is checked differently, over a bare socket while it is still
 * running.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "money_testing.h"
#include "run_task.h"
#include "test_environment.h"

namespace {
struct Result {
    int code = -1;
    QString out;
    QString err;
};

// Runs the companion tool as a shop owner would, with `environment` added.
Result companion(const QStringList& arguments, const QStringList& environment = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each entry is split at its first equals sign only, so a value may hold more of them. An
    // entry such as "NAME=" sets the variable to empty, overriding what the test process
    // inherited.
    for (const QString& entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    // The tool is looked up beside the test binary, so both must be built into the same folder.
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("tallimo-companion"),
                  arguments);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Returns just the status line of the answer. The path goes out byte for byte, so dot segments and
// percent escapes reach the server instead of being tidied away by a URL class. A refused
// connection gives an empty array, which matches no expected status.
QByteArray rawGet(quint16 port, const QByteArray& path) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return {};
    socket.write("GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
    QByteArray answer;
    // Reading goes on until the server closes the connection or stays silent for three seconds.
    while (socket.waitForReadyRead(3000))
        answer += socket.readAll();
    return answer.left(answer.indexOf("\r\n"));
}
}  // namespace

class TestCompanion : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void seedDemoWritesAStoreTheTillCanRead() {
        REQUIRE_EMULATOR();
        const QString project = emulator::freshProjectId(QStringLiteral("demo"));
        QTemporaryDir pictures;
        // Nothing needs to answer at the image URL: the tool only has to put it in front of the
        // file names, while the pictures themselves go to the temporary folder.
        const Result seeded = companion({"--project", project, "seed-demo", "--images-url",
                                         "http://127.0.0.1:1/", "--images-dir", pictures.path()});
        QCOMPARE(seeded.code, 0);
        QVERIFY(seeded.out.contains("60 products, 300 orders"));

        FirestoreClient client(emulator::config(project));
        const FirestoreDocument storeDocument = runTask(client.get("store", "demo-store"));
        const StorePtr store = storeFromDocument(storeDocument);
        QCOMPARE(store->logo, QStringLiteral("http://127.0.0.1:1/logo.png"));
        // Both outcomes are checked, since a test of the owner alone would also pass if everybody
        // counted as owner.
        QVERIFY(
            isStoreOwner(*userFromDocument(runTask(client.get("users", "demo-owner"))), *store));
        QVERIFY(
            !isStoreOwner(*userFromDocument(runTask(client.get("users", "demo-cashier"))), *store));

        const auto products =
            runTask(client.query("product", {{"store_id", FirestoreValue::string("demo-store")}}));
        QCOMPARE(products.size(), size_t(60));
        QSet<QString> categories, barcodes;
        int soldOut = 0;
        for (const FirestoreDocument& document : products) {
            const ProductPtr product = productFromDocument(document);  // throws when unreadable
            categories.insert(product->category);
            barcodes.insert(product->barcode);
            // The length is checked for each product here; the set compared after the loop proves
            // that no two products share a barcode.
            QCOMPARE(product->barcode.size(), 13);
            // The quantity is stored as text, so sold out means the string "0".
            soldOut += product->quantity == QStringLiteral("0") ? 1 : 0;
            QVERIFY(QFile::exists(pictures.filePath(QUrl(product->images.value(0)).fileName())));
        }
        QCOMPARE(categories.size(), 5);
        QCOMPARE(barcodes.size(), 60);
        QVERIFY(soldOut > 0);

        // Orders name their store in "storeId", while products use "store_id". A query with the
        // wrong spelling would match nothing.
        const auto orders =
            runTask(client.query("order", {{"storeId", FirestoreValue::string("demo-store")}}));
        QCOMPARE(orders.size(), size_t(300));
        // Taken after seeding has finished, so an order stamped during seeding is not in the
        // future.
        const QDateTime now = QDateTime::currentDateTime();
        for (const FirestoreDocument& document : orders) {
            const OrderPtr order = orderFromDocument(document);
            // The first 19 characters drop fractions of a second: "2024-05-01 14:03:27.123"
            // becomes "2024-05-01 14:03:27", which fits the format.
            const QDateTime at = QDateTime::fromString(order->datetime.left(19),
                                                       QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // The extra day gives slack at the old end. On 15 May 2024 an order must be later than
            // the same time on 14 May 2023.
            QVERIFY2(at <= now && at > now.addMonths(-12).addDays(-1), qPrintable(order->datetime));
            QVERIFY(order->cash >= order->total);
            QCOMPARE(order->subtotal + order->tax, order->total);
            QVERIFY(order->orderNo.startsWith(QStringLiteral("ORD-")));
        }
    }

    void linkUnlinkAndListOrders() {
        REQUIRE_EMULATOR();
        const QString project = emulator::freshProjectId(QStringLiteral("link"));
        FirestoreClient client(emulator::config(project));
        const QString code = QStringLiteral("0f6a7d8e-1111-4222-8333-944445555666");
        // This test never seeds the demo store, so linking has to succeed without it. The short
        // name "cashier" ends up as the user id "demo-cashier".
        QCOMPARE(companion({"--project", project, "link", code, "--user", "cashier"}).code, 0);
        const auto links =
            runTask(client.query("linked_devices", {{"linked_id", FirestoreValue::string(code)}}));
        QCOMPARE(links.size(), size_t(1));
        const LinkTarget target = linkFromDocument(links.front());
        QCOMPARE(target.userId, QStringLiteral("demo-cashier"));
        QCOMPARE(target.storeId, QStringLiteral("demo-store"));
        // A new link starts unconnected; the till sets the flag once it has found the link.
        QCOMPARE(links.front().field("isConnected")->toBool(), false);

        const Result unlinked = companion({"--project", project, "unlink", code});
        QCOMPARE(unlinked.code, 0);
        QVERIFY(unlinked.out.contains("Removed 1 link"));
        // Asks the database as well, because the printed count alone would not prove the deletion.
        QVERIFY(
            runTask(client.query("linked_devices", {{"linked_id", FirestoreValue::string(code)}}))
                .empty());

        emulator::seed(client, "order", "o1",
                       {{"orderNo", emulator::str("ORD-20240501140327")},
                        {"datetime", emulator::str("2024-05-01 14:03:27.123")},
                        {"total", emulator::str("25.0")},
                        {"cash", emulator::str("30.0")},
                        {"user", emulator::str("demo-owner")},
                        {"storeId", emulator::str("demo-store")}});
        const Result listed = companion({"--project", project, "list-orders"});
        QCOMPARE(listed.code, 0);
        QVERIFY(listed.out.contains("ORD-20240501140327"));
        QVERIFY(listed.out.contains("1 order(s)"));
    }

    void clearErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("message");
        // An empty variable and a missing configuration folder keep the settings of the machine
        // running the test from supplying a project.
        QTest::newRow("no project")
            << QStringList{"list-orders"}
            << QStringList{"TALLIMO_FIRESTORE_PROJECT=", "TALLIMO_CONFIG_DIR=/nonexistent-tallimo"}
            << "no project";
        // No server is expected on this port, so the connection fails even when an emulator is
        // running elsewhere.
        QTest::newRow("unreachable")
            << QStringList{"--project", "p", "link", "abc"}
            << QStringList{"FIRESTORE_EMULATOR_HOST=127.0.0.1:9"} << "cannot reach the database";
        QTest::newRow("bad user") << QStringList{"--project", "p", "link", "abc", "--user", "boss"}
                                  << QStringList{} << "owner or cashier";
        QTest::newRow("unknown command")
            << QStringList{"--project", "p", "fly"} << QStringList{} << "unknown command";
    }
    void clearErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, message);
        const Result result = companion(arguments, environment);
        QCOMPARE(result.code, 1);
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
    }

    void servesOnlyPlainFilesOfItsFolder() {
        QTemporaryDir root;
        QDir(root.path()).mkpath("pictures/sub");
        // Opening for writing is enough to create the file, which lies one level above the served
        // folder.
        QFile(root.filePath("secret.txt")).open(QIODevice::WriteOnly);
        QFile picture(root.filePath("pictures/a.png"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write("png");
        picture.close();
        QFile(root.filePath("pictures/sub/b.png")).open(QIODevice::WriteOnly);

        QTcpServer probe;  // a free loopback port
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        // The port has to be released here, or the server could not listen on it.
        probe.close();
        QProcess server;
        server.start(QDir(QCoreApplication::applicationDirPath()).filePath("tallimo-companion"),
                     {"serve-images", root.filePath("pictures"), "--port", QString::number(port)});
        // The first output is taken as the sign that the server is ready for requests.
        QVERIFY(server.waitForReadyRead(10000));
        QCOMPARE(rawGet(port, "/a.png"), QByteArray("HTTP/1.1 200 OK"));
        // These try the parent folder plainly and percent-encoded, a real file in a subfolder, and
        // the folder itself. All must look like missing files.
        for (const QByteArray path :
             {"/../secret.txt", "/sub/b.png", "/%2e%2e/secret.txt", "/.", "/"})
            QCOMPARE(rawGet(port, path), QByteArray("HTTP/1.1 404 Not Found"));
        // If a check above fails first, the QProcess destructor still ends the server.
        server.terminate();
        server.waitForFinished(5000);
    }
};

QTEST_MAIN(TestCompanion)
#include "test_companion.moc"
