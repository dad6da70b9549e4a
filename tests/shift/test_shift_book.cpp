// A shift from its float to its counted drawer, kept on the till while the cloud is out of
// reach and sent once it is back.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "checkout/return_desk.h"
#include "checkout_fixture.h"
#include "controllers/orders_controller.h"
#include "controllers/registry.h"
#include "money_testing.h"
#include "reports/z_report.h"
#include "returns/returns_book.h"
#include "run_task.h"
#include "shift/shift_book.h"
#include "test_environment.h"
#include "views/shift/shift_dialog.h"

// Each test builds its own CheckoutFixture first and then asks the Registry for the ShiftBook.
// Each also puts the relay offline before the shift starts, so starting, paying and counting must
// work without the cloud.
class ShiftBookTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls init() before each test function, so the emulator requirement applies to each
    // test on its own.
    void init() { REQUIRE_EMULATOR(); }

    void aShiftIsCountedOfflineAndSentLater() {
        CheckoutFixture till(QStringLiteral("shift"));
        ShiftBook& book = Registry::get<ShiftBook>();
        const ProductPtr oil = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.relay().setOffline(true);

        // Cash can't go in or out without an open shift: the book refuses it, and the 5 must not
        // turn up in the expected cash below.
        QVERIFY(!book.addCashIn(kwacha(5), QStringLiteral("no shift yet")));
        QVERIFY(book.start(kwacha(100)));
        QVERIFY(!book.start(kwacha(100)));  // one open shift at a time
        till.addLine(oil, 1, 37.5);
        QVERIFY(CheckoutFixture::pay(*till.openPayment(), QStringLiteral("50")));  // 12.50 back
        QVERIFY(book.addCashIn(kwacha(50), QStringLiteral("change brought in")));
        QVERIFY(book.addCashOut(kwacha(40), QStringLiteral("banked")));
        // 100 float + 37.50 kept from the sale (50 paid less 12.50 change) + 50 in - 40 out =
        // 147.50.
        QCOMPARE(book.expectedNow(), kwacha("147.5"));

        // The difference is counted less expected, 147 - 147.50 = -0.50, so a negative amount
        // means the drawer is short.
        const std::optional<TillShift> closed = book.end(kwacha(147));
        QVERIFY(closed);
        QCOMPARE(closed->expected, kwacha("147.5"));
        QCOMPARE(closed->difference, kwacha("-0.5"));
        // Ending the shift leaves none open, yet the closed shift stays in the book until it can
        // be sent.
        QVERIFY(!book.openShift());
        QVERIFY(!runTask(book.sendWaiting()));  // still offline: it waits on the till

        till.relay().setOffline(false);
        QVERIFY(runTask(book.sendWaiting()));
        // Read back through the fixture's reader by the shift's id, so the checks see what was
        // stored and not what the book remembers.
        const FirestoreDocument stored =
            runTask(till.reader().get(QStringLiteral("till_shift"), closed->id));
        const std::optional<TillShift> sent = shiftFromFields(stored.id, stored.fields);
        QVERIFY(sent);
        QCOMPARE(sent->openingFloat, kwacha(100));
        QCOMPARE(sent->counted, kwacha(147));
        QCOMPARE(sent->difference, kwacha("-0.5"));
        QCOMPARE(sent->cashOut.size(), 1);
        QCOMPARE(sent->cashOut.front().reason, QStringLiteral("banked"));
        // Checked on the raw field: the amount is stored as text, without a trailing zero.
        QCOMPARE(stored.fields.value(QStringLiteral("expected")).toString(),
                 QStringLiteral("147.5"));
        QVERIFY(!sent->closed.isEmpty());

        // The end-of-day report adds up the day's shift.
        const QList<cash_up::ShiftCashUp> day = book.cashUpsOn(QDate(2024, 5, 1));
        // The shift must be dated 1 May 2024 to be found here.
        QCOMPARE(day.size(), 1);
        ZReport report;
        report.shifts = day;
        QStringList shown;
        // Joined as label=value so that one comparison covers the figures' order, labels and
        // values.
        for (const reports::ZReportFigure& figure : reports::zReportShifts(report)) {
            shown.append(figure.label + QLatin1Char('=') + figure.value);
        }
        // The sale's cash has no figure of its own: 100 + 50 - 40 is 110, and the other 37.50 of
        // the expected 147.50 came from the sale.
        QCOMPARE(shown, (QStringList{"Shift=14:03 - 14:03", "Float=K100.00", "Cash in=K50.00",
                                     "Cash out=K40.00", "Expected=K147.50", "Counted=K147.00",
                                     "Over/short=Short K0.50"}));
    }

    // A return taken at this till pays its cash out of the open shift's drawer, and the day's
    // report lists it and takes it out of the drawer too.
    void aReturnTakenHerePaysOutOfTheShift() {
        CheckoutFixture till(QStringLiteral("shift-return"));
        ShiftBook& book = Registry::get<ShiftBook>();
        const ProductPtr oil = till.addProduct(QStringLiteral("A"), QStringLiteral("10"));
        till.relay().setOffline(true);
        QVERIFY(book.start(kwacha(100)));
        till.addLine(oil, 2, 10);
        QVERIFY(CheckoutFixture::pay(*till.openPayment(), QStringLiteral("50")));  // 30 back
        // 100 float + 50 paid - 30 change.
        QCOMPARE(book.expectedNow(), kwacha(120));

        const OrderPtr sale = Registry::get<OrdersController>().orders.value().last();
        // One of the two pieces sold at 10 comes back, so 10 is paid out and the expected cash
        // falls from 120 to 110.
        const PlannedReturn taken =
            Registry::get<ReturnDesk>().take(*sale, {{1, true}}, QStringLiteral("Damaged"));
        QVERIFY2(taken.ok(), qPrintable(taken.error));
        QCOMPARE(taken.payBack, kwacha(10));
        QCOMPARE(book.expectedNow(), kwacha(110));
        QCOMPARE(Registry::get<ReturnsBook>().of(sale->id).size(), 1);

        // Built from the orders and returns, with the arguments between them empty, so the float
        // is not in this figure: the report shows 10 where expectedNow() gives 110.
        const ZReport day = reports::buildZReport(
            QDate(2024, 5, 1), Registry::get<OrdersController>().orders.value().unpacked(), {}, {},
            Registry::get<ReturnsBook>().returns());
        QCOMPARE(day.returns.count, 1);
        QCOMPARE(day.inDrawer, kwacha(10));  // 20 kept from the sale, 10 paid back
    }

    // The dialog: the float counted by notes and coins, cash out needs its reason, the end
    // shows the over/short.
    void theDialogStartsCountsAndEndsAShift() {
        CheckoutFixture till(QStringLiteral("shift-dialog"));
        till.relay().setOffline(true);
        ShiftDialog dialog(Registry::get<ShiftBook>());
        QVERIFY(!dialog.endButton()->isEnabled());
        // The boxes run from the largest piece to the smallest. 1 x 50 + 2 x 20 + 3 x 0.50 =
        // 91.50, which appears in the amount field without a click and becomes the float when the
        // shift starts.
        dialog.pieceCounts()[1]->setValue(1);  // K50
        dialog.pieceCounts()[2]->setValue(2);  // K20
        dialog.pieceCounts()[7]->setValue(3);  // 50n
        QCOMPARE(dialog.amountField()->text(), QStringLiteral("91.5"));
        dialog.startButton()->click();
        QVERIFY(dialog.endButton()->isEnabled());
        QVERIFY(dialog.statusLabel()->text().contains(QStringLiteral("K91.50")));

        // The same amount field serves the float, cash in or out and the final count.
        dialog.amountField()->setText(QStringLiteral("20"));
        dialog.cashOutButton()->click();
        QCOMPARE(dialog.resultLabel()->text(), QStringLiteral("Say why the cash goes in or out."));
        // The refused click took nothing out and left the 20 in its field, so adding the reason is
        // enough: 91.50 - 20 = 71.50.
        dialog.reasonField()->setText(QStringLiteral("a supplier paid"));
        dialog.cashOutButton()->click();
        QVERIFY(dialog.statusLabel()->text().contains(QStringLiteral("K71.50")));

        dialog.amountField()->setText(QStringLiteral("72"));
        dialog.endButton()->click();
        QCOMPARE(dialog.resultLabel()->text(),
                 QStringLiteral("Expected K71.50, counted K72.00: Over K0.50"));
        QVERIFY(dialog.startButton()->isEnabled());
    }
};

// The dialog test needs widgets, so this runs with a full application, not the guiless one.
QTEST_MAIN(ShiftBookTest)
#include "test_shift_book.moc"
