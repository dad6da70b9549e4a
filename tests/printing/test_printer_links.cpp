/*
 * Runs the network and file printer links from connect to disconnect and checks how a printer
 * setting string is parsed. The network cases talk to a QTcpServer on the loopback address in the
 * same thread, so its handlers run only while QCoro::waitFor or QTRY_VERIFY spins the event loop.
 * A link is used in the order connect, write, disconnect, and the result of disconnect tells
 * whether the job was delivered. The setting cases are table-driven and need no printer.
 */
#include <qcorotask.h>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "printing/file_printer_link.h"
#include "printing/printer_link_setting.h"
#include "printing/tcp_printer_link.h"

namespace {

// Bytes of every value, large enough to need several socket writes.
QByteArray sampleStream() {
    QByteArray bytes;
    // The values run from 0 to 255 over and over: 300000 bytes are 1171 full runs and 224 bytes
    // more, so the last byte is 223. Zero bytes and bytes above 127 are included because receipts
    // are binary, not text.
    for (int i = 0; i < 300000; ++i) {
        bytes.append(char(i % 256));
    }
    return bytes;
}

// A loopback printer that keeps everything it receives.
struct LoopbackPrinter {
    QTcpServer server;
    QByteArray received;
    bool closedByClient = false;

    LoopbackPrinter() {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            QTcpSocket* peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, peer,
                             [this, peer] { received += peer->readAll(); });
            // Bytes can still be buffered when the client closes, so they are drained before the
            // flag is set. A test that waits for closedByClient can then compare received without
            // waiting again.
            QObject::connect(peer, &QTcpSocket::disconnected, peer, [this, peer] {
                received += peer->readAll();
                closedByClient = true;
            });
        });
    }
};

}  // namespace

class TestPrinterLinks : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void networkPrinterReceivesTheExactBytes() {
        LoopbackPrinter printer;
        TcpPrinterLink link(QStringLiteral("127.0.0.1"), printer.server.serverPort());
        const QByteArray bytes = sampleStream();

        // The address passed here does not choose the printer: the connection goes to the host and
        // port given to the constructor, as the bytes reaching the loopback server show.
        QVERIFY(QCoro::waitFor(link.connectTo(QStringLiteral("AA:BB:CC:DD:EE:FF"))));
        QVERIFY(QCoro::waitFor(link.connectTo(QString())));  // already connected
        QVERIFY(QCoro::waitFor(link.write(bytes)));
        QVERIFY(QCoro::waitFor(link.disconnect()));
        // The link can finish closing before the server side has handled its own disconnected
        // signal, so this keeps the event loop running until it has.
        QTRY_VERIFY(printer.closedByClient);
        // Sizes are compared first so that a short delivery fails with two plain numbers.
        QCOMPARE(printer.received.size(), bytes.size());
        QCOMPARE(printer.received, bytes);
        QVERIFY(!link.isConnected());
    }

    // A receipt counts as printed only when the printer took every byte and then closed.
    void aNetworkPrinterThatDoesNotTakeEverythingFails_data() {
        QTest::addColumn<int>("readsBeforeClosing");  // -1: never reads, never closes
        QTest::newRow("closes after 500 of 875 bytes") << 500;
        QTest::newRow("never reads") << -1;
    }
    void aNetworkPrinterThatDoesNotTakeEverythingFails() {
        QFETCH(int, readsBeforeClosing);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        QList<QTcpSocket*> peers;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
            QTcpSocket* peer = server.nextPendingConnection();
            peers.append(peer);
            // Qt would read ahead for the peer; like a printer it takes only what it reads.
            peer->setReadBufferSize(readsBeforeClosing < 0 ? 1 : readsBeforeClosing);
            // With no readyRead handler the peer stays connected and takes nothing, so the link
            // has to give up by itself. The buffer limit for this row is 1 because Qt treats 0 as
            // unlimited.
            if (readsBeforeClosing < 0)
                return;
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, readsBeforeClosing] {
                // readyRead may fire for a first, smaller part, so the handler waits until 500
                // bytes are there. It takes those and leaves 375 of the 875 unread.
                if (peer->bytesAvailable() >= readsBeforeClosing) {
                    peer->read(readsBeforeClosing);
                    peer->abort();  // what is unread makes the close a reset
                }
            });
        });
        TcpPrinterLink link(QStringLiteral("127.0.0.1"), server.serverPort());
        QVERIFY(QCoro::waitFor(link.connectTo(QString())));
        // The result is left unchecked on purpose: handing over the bytes does not prove that the
        // printer took them, and the verdict under test is that of disconnect.
        QCoro::waitFor(link.write(QByteArray(875, 'r')));
        // An expected message that never comes fails the test, so the warning is required as well
        // as silenced. It has to be registered before the call that logs it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Not printed"));
        QVERIFY(!QCoro::waitFor(link.disconnect()));
        QVERIFY(!link.isConnected());
    }

    void unreachableNetworkPrinterFails() {
        // Listening once makes the system pick a free port; the probe then goes out of scope and
        // closes, which leaves a port number nobody listens on.
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        TcpPrinterLink link(QStringLiteral("127.0.0.1"), port);
        QVERIFY(!QCoro::waitFor(link.connectTo(QString())));
        // After a failed connect, both later steps must report failure as well, and must return
        // rather than wait for a connection.
        QVERIFY(!QCoro::waitFor(link.write("x")));
        QVERIFY(!QCoro::waitFor(link.disconnect()));
    }

    void filePrinterAppendsEachCycle() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("receipts.bin"));
        FilePrinterLink link(path);
        // The same link object is connected twice. The second connect must add to the file, not
        // truncate it, or only "second" would be left.
        for (const QByteArray& bytes : {QByteArray("\x1B@first"), QByteArray("second\n")}) {
            QVERIFY(QCoro::waitFor(link.connectTo(QString())));
            QVERIFY(QCoro::waitFor(link.write(bytes)));
            QVERIFY(QCoro::waitFor(link.disconnect()));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\x1B@firstsecond\n"));

        // The directory "missing" does not exist in the fresh temporary directory, and opening a
        // file does not create its parent.
        FilePrinterLink nowhere(dir.filePath(QStringLiteral("missing/receipts.bin")));
        QVERIFY(!QCoro::waitFor(nowhere.connectTo(QString())));
        QVERIFY(!QCoro::waitFor(nowhere.write("x")));
    }

    void printerSetting_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("problem");
        using Kind = PrinterSetting::Kind;
        // An empty setting means Bluetooth and is no error. The rejected settings below fall back
        // to the same kind but carry a problem text.
        QTest::newRow("empty") << "" << int(Kind::Bluetooth) << "" << false;
        QTest::newRow("network") << "tcp://192.168.1.50:9100" << int(Kind::Network)
                                 << "192.168.1.50:9100" << false;
        QTest::newRow("network, default port")
            << "tcp://printer.local" << int(Kind::Network) << "printer.local:9100" << false;
        // The brackets belong to the URL form only, so the host is "::1"; the target is that host,
        // a colon and the port.
        QTest::newRow("network, IPv6")
            << "tcp://[::1]:9101" << int(Kind::Network) << "::1:9101" << false;
        QTest::newRow("file") << " file:/tmp/receipts.bin " << int(Kind::File)
                              << "/tmp/receipts.bin" << false;
        QTest::newRow("file without a path") << "file:" << int(Kind::Bluetooth) << "" << true;
        QTest::newRow("network without a host")
            << "tcp://:9100" << int(Kind::Bluetooth) << "" << true;
        QTest::newRow("network with a path")
            << "tcp://host:9100/x" << int(Kind::Bluetooth) << "" << true;
        // 99999 is beyond 65535, the highest port a 16-bit number can hold.
        QTest::newRow("bad port") << "tcp://host:99999" << int(Kind::Bluetooth) << "" << true;
        QTest::newRow("something else")
            << "AA:BB:CC:DD:EE:FF" << int(Kind::Bluetooth) << "" << true;
    }

    void printerSetting() {
        QFETCH(QString, setting);
        QFETCH(int, kind);
        QFETCH(QString, target);
        QFETCH(bool, problem);
        const PrinterSetting parsed = parsePrinterSetting(setting);
        QCOMPARE(int(parsed.kind), kind);
        QCOMPARE(!parsed.problem.isEmpty(), problem);
        // One target column serves both forms: host and port joined by a colon for a network
        // printer, the path otherwise. For Bluetooth the path is expected to be empty.
        const QString actual = parsed.kind == PrinterSetting::Kind::Network
                                   ? parsed.host + QLatin1Char(':') + QString::number(parsed.port)
                                   : parsed.path;
        QCOMPARE(actual, target);
    }
};

QTEST_GUILESS_MAIN(TestPrinterLinks)
#include "test_printer_links.moc"
