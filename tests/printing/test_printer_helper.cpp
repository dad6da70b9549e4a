/*
 * Runs the receipt printing helper against fakes and checks the bytes that reach the printer, the
 * overlays asked for and the result the caller gets. A world object fills the registry with a
 * shop, a cashier and products, and builds the helper's services on objects it owns, so it must
 * outlive a running print. Two tests put the Bluetooth link over a fake radio to follow opening,
 * reuse, scanning and closing; the other printing tests use a fake link that records its calls.
 * Prints are coroutines, and the tests block until they end.
 */
#include <qcorotask.h>
#include <QtTest>

#include "composition/state_holders.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "fake_ble_radio.h"
#include "fake_printer_link.h"
#include "helpers/printer_bluetooth_helper.h"
#include "platform/clock.h"
#include "printing/ble_printer_link.h"
#include "receipt_fixture.h"
#include "recording_navigator.h"

using namespace std::chrono_literals;

// The holders filled from the fixture shop, a fake link and a navigator.
struct PrintingWorld {
    // As the first member, the scope is built before the other members and destroyed after them.
    Registry::Scope scope;
    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(QDateTime(QDate(2024, 5, 1), QTime(13, 45, 12)));
    std::shared_ptr<FakePrinterLink> link = std::make_shared<FakePrinterLink>();
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();

    PrintingWorld() {
        Registry& registry = scope.registry();
        // The order matters: the clock goes in first, then the state holders, and after that the
        // controllers can be looked up and filled.
        registry.put<Clock>(clock);
        registerStateHolders(registry, *clock);
        Registry::get<StoreController>().store.set(std::make_shared<StoreModel>(fixture::store()));
        Registry::get<UserController>().user.set(std::make_shared<UserModel>(fixture::cashier()));
        Registry::get<ProductsController>().products.set(fixture::products());
    }

    // What a print works with, over the fake link or over `over`.
    PrintServices printing() const { return printing(*link); }
    // The controllers are looked up at the time of the call. The caller keeps `over` alive until
    // the print has ended.
    PrintServices printing(PrinterLink& over) const {
        return {over,
                *navigator,
                *clock,
                Registry::get<StoreController>(),
                Registry::get<UserController>(),
                Registry::get<ProductsController>()};
    }
};

class TestPrinterHelper : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void receiptCycleConnectsStraightToThePrinterAndPrintsTheReceipt() {
        PrintingWorld world;
        PrinterBluetoothHelper helper(world.printing());
        const OrderPtr sale = std::make_shared<OrderModel>(fixture::sale());

        const bool printed = QCoro::waitFor(helper.printReceipt(sale));

        QVERIFY(printed);
        // The expected bytes come from the helper itself, so this test fixes the order of the
        // steps and not the layout of a receipt.
        const QByteArray receipt = helper._receipt(*sale);
        // The whole receipt goes out in a single write. No "list" call appears, because the
        // address kept with the store is enough to connect.
        QCOMPARE(world.link->calls,
                 QStringList({"status", "connect AA:BB:CC:DD:EE:FF",
                              QStringLiteral("write %1").arg(receipt.size()), "disconnect"}));
        QCOMPARE(world.link->printed(), receipt);
        QCOMPARE(world.navigator->overlays, QStringList{"printing"});
        QVERIFY(world.navigator->stack.isEmpty());
    }

    // Over Bluetooth the connection outlives a receipt a short while: the next one within
    // that time needs no listing and no connect; once idle, it closes. Every chunk is
    // written with response.
    void aReceiptSoonAfterAnotherUsesTheOpenConnection() {
        PrintingWorld world;
        auto owned = std::make_unique<FakeBleRadio>();
        // The reference is taken before the radio moves into the link. Moving the unique_ptr
        // leaves the object where it is, so the reference holds as long as the link lives.
        FakeBleRadio& radio = *owned;
        radio.sightings = {{5ms, {QStringLiteral("MPT-II"), QStringLiteral("AA:BB:CC:DD:EE:FF")}}};
        auto link = std::make_shared<BlePrinterLink>(
            std::move(owned), BlePrinterLink::Timings{200ms, 1ms, 5ms, 150ms});
        PrinterBluetoothHelper helper(world.printing(*link));
        const OrderPtr sale = std::make_shared<OrderModel>(fixture::sale());

        QVERIFY(QCoro::waitFor(helper.printReceipt(sale)));
        QVERIFY(QCoro::waitFor(helper.printReceipt(sale)));
        QCOMPARE(radio.opens, 1);
        QCOMPARE(radio.events.count("scan"), 0);
        QVERIFY(!radio.events.contains("close"));
        // Compares the joined bytes of both receipts, whatever the size of the chunks they were
        // cut into.
        QCOMPARE(radio.received(), helper._receipt(*sale) + helper._receipt(*sale));
        for (const FakeBleRadio::Chunk& chunk : radio.chunks) {
            QVERIFY(chunk.withResponse);
        }
        QCOMPARE(world.navigator->overlays, (QStringList{"printing", "printing"}));

        // The close comes after an idle time and not from a call made here, so it is polled for.
        QTRY_VERIFY(radio.events.contains("close"));
        QVERIFY(!link->isConnected());
        // A link that closed itself is still usable: the third receipt opens the radio a second
        // time.
        QVERIFY(QCoro::waitFor(helper.printReceipt(sale)));
        QCOMPARE(radio.opens, 2);
    }

    // A printer the system cannot reach by its address alone is looked for, then connected.
    void aPrinterNotReachedByAddressIsLookedForFirst() {
        PrintingWorld world;
        auto owned = std::make_unique<FakeBleRadio>();
        FakeBleRadio& radio = *owned;
        // The first open by address fails, and the sighting below has the same address, so the
        // scan can find the printer for the second try.
        radio.failFirstOpens = 1;
        radio.sightings = {{5ms, {QStringLiteral("MPT-II"), QStringLiteral("AA:BB:CC:DD:EE:FF")}}};
        BlePrinterLink link(std::move(owned), BlePrinterLink::Timings{200ms});
        PrinterBluetoothHelper helper(world.printing(link));
        QVERIFY(QCoro::waitFor(helper.printReceipt(std::make_shared<OrderModel>(fixture::sale()))));
        // Just the first five events are compared. The failed open is closed before the scan
        // starts, and the scan is stopped before the printer is opened again.
        QCOMPARE(radio.events.mid(0, 5), (QStringList{"open AA:BB:CC:DD:EE:FF", "close", "scan",
                                                      "scan stopped", "open AA:BB:CC:DD:EE:FF"}));
    }

    // Whatever fails, the overlay closes, the link is disconnected and the caller learns
    // that nothing printed.
    void failedCyclesCloseTheOverlayAndSaySo_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("no store linked") << "unlinked";
        QTest::newRow("printer off") << "connect";
        QTest::newRow("write fails") << "write";
    }

    void failedCyclesCloseTheOverlayAndSaySo() {
        QFETCH(QString, failure);
        // Each failure is run as a receipt and as a test page, so the three rows make six cycles.
        for (const bool testPage : {false, true}) {
            PrintingWorld world;
            if (failure == "unlinked") {
                // A blank store model replaces the fixture's, and the printer address goes with
                // it.
                Registry::get<StoreController>().store.set(std::make_shared<StoreModel>());
            }
            world.link->failConnect = failure == "connect";
            world.link->failWrite = failure == "write";
            // A payment dialog is open before the print starts. It must still be on the stack
            // afterwards, so closing the overlay may not take away what lies beneath it.
            world.navigator->show(PaymentDialogRequest{});
            PrinterBluetoothHelper helper(world.printing());

            const bool printed = testPage ? QCoro::waitFor(helper.testPrint())
                                          : QCoro::waitFor(helper.printReceipt(
                                                std::make_shared<OrderModel>(fixture::sale())));

            QVERIFY(!printed);
            QVERIFY(world.link->printed().isEmpty());
            // The disconnect comes last even where no connection was made.
            QCOMPARE(world.link->calls.last(), QStringLiteral("disconnect"));
            QCOMPARE(world.navigator->stack, QStringList{"payment"});
        }
    }

    // A line whose product is gone and a name the printer cannot show still print.
    void unbuildableDataStillPrints() {
        PrintingWorld world;
        Registry::get<ProductsController>().products.set(
            {fixture::product("p1", QStringLiteral("\u0427ai"), "2.0")});
        OrderModel sale = fixture::sale();
        // The line keeps its own name from the time of sale, so the Cyrillic letter is put here as
        // well as in the product list. It is printed as "?".
        sale.products.first().name = QStringLiteral("\u0427ai");  // as sold
        // This line has neither a name of its own nor a product in the list, so the receipt falls
        // back to the id "gone-7".
        sale.products.append(OrderItem{QStringLiteral("gone-7"), QStringLiteral("1")});
        PrinterBluetoothHelper helper(world.printing());

        QVERIFY(QCoro::waitFor(helper.printReceipt(std::make_shared<OrderModel>(sale))));
        QVERIFY(world.link->printed().contains("?ai"));
        QVERIFY(world.link->printed().contains("gone-7"));
        QVERIFY(world.navigator->stack.isEmpty());
    }

    void testPageIsTheFixedPlainText() {
        PrintingWorld world;
        PrinterBluetoothHelper helper(world.printing());
        QVERIFY(QCoro::waitFor(helper.testPrint()));
        // The page goes out in two writes, and its second part carries the time of the fixed
        // clock, 13:45.
        QCOMPARE(world.link->writes,
                 QList<QByteArray>({"\n\n PRINT TEST \n -----------------------------\n\n",
                                    "Date / Time: Wed, 01 May 2024  13:45\n"
                                    "-----------------------------\n\n\n\n"}));
        // Unlike the receipt, the test page does ask for the list of printers, once.
        QCOMPARE(world.link->calls.count("list"), 1);
        QCOMPARE(world.link->calls.last(), QStringLiteral("disconnect"));
        QCOMPARE(world.navigator->overlays, QStringList{"printing_light"});
        QVERIFY(world.navigator->stack.isEmpty());
    }

    // A reprint is started and not awaited; its screen may be gone before it ends.
    void printOutlivesItsHelper() {
        PrintingWorld world;
        // The delay keeps the print unfinished when the helper is deleted below.
        world.link->delay = 20ms;
        auto* helper = new PrinterBluetoothHelper(world.printing());
        QCoro::Task<bool> print =
            helper->printReceipt(std::make_shared<OrderModel>(fixture::sale()));
        // From here on the coroutine has to live on what it holds itself; reaching back into the
        // helper would touch freed memory.
        delete helper;
        QVERIFY(QCoro::waitFor(print));
        QCOMPARE(world.link->writes.size(), 1);
    }

    void formatDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // The six-digit fraction is accepted, and the seconds are dropped without rounding.
        QTest::newRow("afternoon") << "2024-05-01 13:45:12.123456"
                                   << "Wed, 01 May 2024  13:45";
        // Day and hour keep their leading zeros: 09 and 07.
        QTest::newRow("single digits") << "2024-12-09 07:05:00.000"
                                       << "Mon, 09 Dec 2024  07:05";
        // Text that can't be read as a date-time comes back unchanged.
        QTest::newRow("not a date-time") << "yesterday"
                                         << "yesterday";
    }

    void formatDate() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PrinterBluetoothHelper::formatDate(text), expected);
    }
};

// These tests create no widgets, so a core application without a GUI is enough to run their event
// loop.
QTEST_GUILESS_MAIN(TestPrinterHelper)
#include "test_printer_helper.moc"
