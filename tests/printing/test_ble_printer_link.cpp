/*
 * Checks the Bluetooth link to the printer against a fake radio: finding devices, choosing where
 * to write, splitting data into chunks, and closing. The fake records opens, chunks, confirmations
 * and closes in one event list, which lets the tests check order as well as results. Most tests
 * connect first and then write, since a write on an unconnected link fails. The link's work is
 * asynchronous, and QCoro::waitFor runs the event loop until each task ends.
 */
#include <qcorotask.h>
#include <QtTest>

#include "fake_ble_radio.h"
#include "printing/ble_printer_link.h"

using namespace std::chrono_literals;

namespace {

const QString kPrinter = QStringLiteral("AA:BB:CC:DD:EE:01");
const QString kService18f0 = QStringLiteral("000018f0-0000-1000-8000-00805f9b34fb");
const QString kServiceFfe0 = QStringLiteral("0000ffe0-0000-1000-8000-00805f9b34fb");
const QString kBattery = QStringLiteral("0000180f-0000-1000-8000-00805f9b34fb");

// A link over a fake radio that the test keeps a handle on.
struct Rig {
    // The link owns the radio, so this pointer is valid as long as the rig. It must stay declared
    // before the link: members are initialised in declaration order, and the pointer has to be
    // taken before the unique_ptr is moved away.
    FakeBleRadio* radio;
    BlePrinterLink link;
    explicit Rig(std::unique_ptr<FakeBleRadio> fake = std::make_unique<FakeBleRadio>())
        : radio(fake.get()), link(std::move(fake), BlePrinterLink::Timings{200ms, 1ms, 5ms}) {}
};

// Repeats the alphabet, so that lost or swapped chunks show up. With chunks of 20 bytes the first
// starts at 'a', the second at 'u' and the third at 'o'.
QByteArray receiptSized(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) {
        bytes.append(char('a' + i % 26));
    }
    return bytes;
}

}  // namespace

class TestBlePrinterLink : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Named devices once each; a print's listing stops at the store's printer.
    void listingKeepsNamedDevicesOnceAndStopsAtThePrinter() {
        Rig rig;
        rig.radio->sightings = {{5ms, {QString(), "11:11:11:11:11:11"}},
                                {10ms, {"Phone", "22:22:22:22:22:22"}},
                                {15ms, {"Phone", "22:22:22:22:22:22"}},
                                {20ms, {"MPT-II", kPrinter}},
                                {30ms, {"Speaker", "33:33:33:33:33:33"}}};

        const QList<PrinterDevice> all = QCoro::waitFor(rig.link.listDevices());
        // Five sightings leave three devices: the nameless one is dropped and the phone, seen
        // twice, counts once. Order of first sighting is kept, which puts the printer at index 1.
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.at(1).name, QStringLiteral("MPT-II"));
        QCOMPARE(rig.radio->events.last(), QStringLiteral("scan ended"));

        // The address is given in lower case on purpose, as matching must not depend on case. The
        // phone was seen earlier and stays in the list; the speaker comes after the printer and is
        // never reached.
        const QList<PrinterDevice> untilPrinter =
            QCoro::waitFor(rig.link.listDevices(kPrinter.toLower()));
        QCOMPARE(untilPrinter.size(), 2);
        QCOMPARE(untilPrinter.last().address, kPrinter);
        QCOMPARE(rig.radio->events.last(), QStringLiteral("scan stopped"));
    }

    void characteristicChoice_data() {
        QTest::addColumn<QList<BleCharacteristic>>("offered");
        QTest::addColumn<QString>("expected");
        // The first flag means writing with response, the second writing without. One of the two
        // is enough to make a characteristic usable.
        const BleCharacteristic batteryWrite{kBattery, "2a19", true, false};
        const BleCharacteristic ffe1{kServiceFfe0, "ffe1", false, true};
        const BleCharacteristic readOnly{kService18f0, "2af0", false, false};
        const BleCharacteristic af1{kService18f0, "2af1", true, true};
        QTest::newRow("printer service before a generic one")
            << QList<BleCharacteristic>{batteryWrite, ffe1} << "ffe1";
        // The preferred service wins although it is offered last. Its first characteristic takes
        // no writes and is passed over for the next one of the same service.
        QTest::newRow("printer services in preference order")
            << QList<BleCharacteristic>{ffe1, readOnly, af1} << "2af1";
        QTest::newRow("any writable one when no printer service")
            << QList<BleCharacteristic>{BleCharacteristic{kBattery, "2a00", false, false},
                                        batteryWrite}
            << "2a19";
        // An empty expected value means that nothing can be picked.
        QTest::newRow("none writable") << QList<BleCharacteristic>{readOnly} << "";
    }

    void characteristicChoice() {
        QFETCH(QList<BleCharacteristic>, offered);
        QFETCH(QString, expected);
        const std::optional<BleCharacteristic> picked = BlePrinterLink::pickCharacteristic(offered);
        QCOMPARE(picked ? picked->uuid : QString(), expected);

        // The same offer now goes through a real connect: without a writable characteristic the
        // connect has to fail and leave the link unconnected.
        Rig rig;
        rig.radio->offered = offered;
        QCOMPARE(QCoro::waitFor(rig.link.connectTo(kPrinter)), !expected.isEmpty());
        QCOMPARE(rig.link.isConnected(), !expected.isEmpty());
    }

    // Chunks of at most MTU - 3 bytes, in order, each confirmed before the next; the
    // connection closes only after the last confirmation.
    void writesConfirmedChunksAndClosesAfterTheLast_data() {
        QTest::addColumn<int>("mtu");
        QTest::addColumn<int>("size");
        QTest::addColumn<QList<int>>("chunkSizes");
        // An MTU of 23 leaves 20 bytes for data, so 45 bytes go out as 20, 20 and 5. An MTU of 185
        // leaves 182, so 400 becomes 182, 182 and 36.
        QTest::newRow("default MTU") << 23 << 45 << QList<int>{20, 20, 5};
        // An exact multiple must not end with an empty chunk.
        QTest::newRow("exact multiple") << 23 << 40 << QList<int>{20, 20};
        QTest::newRow("negotiated MTU") << 185 << 400 << QList<int>{182, 182, 36};
    }

    void writesConfirmedChunksAndClosesAfterTheLast() {
        QFETCH(int, mtu);
        QFETCH(int, size);
        QFETCH(QList<int>, chunkSizes);
        Rig rig;
        rig.radio->mtuValue = mtu;
        rig.radio->confirmTime = 2ms;
        const QByteArray bytes = receiptSized(size);

        QVERIFY(QCoro::waitFor(rig.link.connectTo(kPrinter)));
        // A QCoro task starts running when it is called, so the write is already under way when
        // the disconnect is requested. Neither is waited for until both have been started.
        QCoro::Task<bool> write = rig.link.write(bytes);
        // Disconnect asked for while the chunks are still going out.
        QCoro::Task<bool> disconnect = rig.link.disconnect();
        QVERIFY(QCoro::waitFor(write));
        QVERIFY(QCoro::waitFor(disconnect));

        QList<int> sizes;
        for (const FakeBleRadio::Chunk& chunk : rig.radio->chunks) {
            sizes.append(int(chunk.bytes.size()));
            QVERIFY(chunk.withResponse);
        }
        QCOMPARE(sizes, chunkSizes);
        QCOMPARE(rig.radio->received(), bytes);
        // One strict sequence: each confirmation comes before the next chunk, and the close comes
        // last. Comparing the whole list also rules out a second open or close.
        QStringList expected{QStringLiteral("open ") + kPrinter};
        for (int i = 0; i < chunkSizes.size(); ++i) {
            expected << QStringLiteral("chunk %1").arg(i) << QStringLiteral("confirmed %1").arg(i);
        }
        expected << "close";
        QCOMPARE(rig.radio->events, expected);
    }

    void writesWithoutResponseOnlyWhenThatIsAllItTakes() {
        Rig rig;
        // This characteristic offers writing without response only, so the link has no confirmed
        // way to choose.
        rig.radio->offered = {BleCharacteristic{kServiceFfe0, "ffe1", false, true}};
        QVERIFY(QCoro::waitFor(rig.link.connectTo(kPrinter)));
        QVERIFY(QCoro::waitFor(rig.link.write(receiptSized(50))));
        QCOMPARE(rig.radio->chunks.size(), 3);
        for (const FakeBleRadio::Chunk& chunk : rig.radio->chunks) {
            QVERIFY(!chunk.withResponse);
        }
        QVERIFY(QCoro::waitFor(rig.link.disconnect()));
        QCOMPARE(rig.radio->received(), receiptSized(50));
    }

    void connectWhileConnectedOpensNothingNew() {
        Rig rig;
        QVERIFY(QCoro::waitFor(rig.link.connectTo(kPrinter)));
        QVERIFY(QCoro::waitFor(rig.link.connectTo(kPrinter)));
        QCOMPARE(rig.radio->opens, 1);
        // An empty address is refused. The temporary rig lives until the end of the full
        // expression, and so outlasts the wait.
        QVERIFY(!QCoro::waitFor(Rig().link.connectTo(QString())));
    }

    void failedChunkDropsTheLink() {
        Rig rig;
        // Chunks are numbered from 0, so the second one fails. Of the 60 bytes only the first
        // chunk is recorded; the rest is not tried, and the later write on the dropped link sends
        // nothing.
        rig.radio->failChunk = 1;
        QVERIFY(QCoro::waitFor(rig.link.connectTo(kPrinter)));
        QVERIFY(!QCoro::waitFor(rig.link.write(receiptSized(60))));
        QVERIFY(!rig.link.isConnected());
        QCOMPARE(rig.radio->events.last(), QStringLiteral("close"));
        QVERIFY(!QCoro::waitFor(rig.link.write(receiptSized(5))));
        QCOMPARE(rig.radio->chunks.size(), 1);
    }

    // Two cycles sharing the link: the second write waits for the first.
    void overlappingWritesDoNotInterleave() {
        Rig rig;
        rig.radio->confirmTime = 1ms;
        QVERIFY(QCoro::waitFor(rig.link.connectTo(kPrinter)));
        // Each text is too long for one 20-byte chunk, so writes that took turns would mix the
        // letters.
        const QByteArray first(50, 'A');
        const QByteArray second(50, 'B');
        QCoro::Task<bool> a = rig.link.write(first);
        QCoro::Task<bool> b = rig.link.write(second);
        QVERIFY(QCoro::waitFor(a));
        QVERIFY(QCoro::waitFor(b));
        QCOMPARE(rig.radio->received(), first + second);
    }

    // A failed open must still close the radio, so that no half-open connection is left behind,
    // and a write afterwards reports failure.
    void failedOpenCloses() {
        Rig rig;
        rig.radio->failOpen = true;
        QVERIFY(!QCoro::waitFor(rig.link.connectTo(kPrinter)));
        QCOMPARE(rig.radio->events.last(), QStringLiteral("close"));
        QVERIFY(!QCoro::waitFor(rig.link.write("x")));
    }
};

QTEST_GUILESS_MAIN(TestBlePrinterLink)
#include "test_ble_printer_link.moc"
