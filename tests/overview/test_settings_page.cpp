/*
 * Operates the settings page as a user would, mostly through mouse clicks, and reads the outcome
 * from the stored preferences, the fake printer and the recording navigator. fixture.pages() is
 * built from the preferences open at that moment, so the tests that reopen the preferences file
 * let the old page go first and build a new one afterwards. The remaining tests cover the test
 * print, the receipt preview and the colour picker.
 */
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "components/receipt_preview.h"
#include "helpers/printer_bluetooth_helper.h"
#include "page_fixture.h"
#include "printing/preview/escpos_document.h"
#include "printing/preview/receipt_image.h"
#include "styles/colors.h"
#include "views/system/color_picker.h"
#include "views/system/settings.h"
#include "views/system/toggle_switch.h"

namespace {
// The fixed moment of the fixture's clock. The preview test expects this same time on the printed
// test page.
QDateTime someDay() {
    return QDateTime(QDate(2024, 5, 15), QTime(12, 0));
}

// Gives null when no button is selected. The callers ask the result for its colour at once, so
// they use it only where a selection must exist.
ColorSwatchButton* selectedIn(const QList<ColorSwatchButton*>& buttons) {
    for (ColorSwatchButton* button : buttons) {
        if (button->isSelected()) {
            return button;
        }
    }
    return nullptr;
}
}  // namespace

class TestSettingsPage : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void firstRunShowsTheSwitchOffAndThePickerOnBlue() {
        PageFixture fixture(someDay());
        SettingsPage page(fixture.pages());
        QVERIFY(!page.receiptSwitch()->isChecked());
        QCOMPARE(page.receiptSwitch()->onColor(), AppPalette::primary());
        // rgba() puts the alpha in the top byte, so the leading FF also checks that the colour is
        // opaque.
        QCOMPARE(page.screenPickerColor().rgba(), 0xFF2196F3u);
        QCOMPARE(page.colorPicker()->swatchSet(), ColorPicker::SwatchSet::Primary);
        QCOMPARE(selectedIn(page.colorPicker()->swatchButtons())->color().rgba(), 0xFF2196F3u);
        // The same blue is marked in both rows: the main colour of a swatch is one of its own
        // shades.
        QCOMPARE(selectedIn(page.colorPicker()->shadeButtons())->color().rgba(), 0xFF2196F3u);
    }

    void theSwitchStoresReceiptAtOnceAndAcrossRestarts() {
        PageFixture fixture(someDay());
        {
            // The inner block ends the page's life before the next one is built, so the second
            // page cannot take the value from the first.
            SettingsPage page(fixture.pages());
            QTest::mouseClick(page.receiptSwitch(), Qt::LeftButton);
            QVERIFY(page.receiptSwitch()->isChecked());
            QCOMPARE(fixture.preferences->readBool(LocalPreferences::kReceipt), true);
        }
        // Leaving the page and coming back draws the stored value.
        {
            SettingsPage page(fixture.pages());
            QVERIFY(page.receiptSwitch()->isChecked());
        }
        // Waits for pending writes, then loads a new preferences object from the same folder, so
        // the value below has come through the file.
        fixture.openPreferences();
        {
            SettingsPage page(fixture.pages());
            QVERIFY(page.receiptSwitch()->isChecked());
            QTest::mouseClick(page.receiptSwitch(), Qt::LeftButton);
            QCOMPARE(fixture.preferences->readBool(LocalPreferences::kReceipt), false);
        }
        // Switching off must last too: the stored true has to be replaced in the file by the false
        // just written.
        fixture.openPreferences();
        SettingsPage page(fixture.pages());
        QVERIFY(!page.receiptSwitch()->isChecked());
    }

    void drawsTheStoredValueEachTimeItIsShown() {
        PageFixture fixture(someDay());
        SettingsPage page(fixture.pages());
        // Written after the page was built, so what it drew at first is out of date by the time it
        // is shown.
        fixture.preferences->write(LocalPreferences::kReceipt, true);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(page.receiptSwitch()->isChecked());
    }

    void showsThePrinterAddressAndRunsTheTestPrint_data() {
        QTest::addColumn<QString>("address");
        // The second row runs the same steps for a store without a printer address, where the test
        // page cannot come out.
        QTest::newRow("store printer") << "AA:BB:CC:DD:EE:FF";
        QTest::newRow("no printer address") << "";
    }
    void showsThePrinterAddressAndRunsTheTestPrint() {
        QFETCH(QString, address);
        PageFixture fixture(someDay());
        StoreModel store;
        store.printerMac = address;
        fixture.setStore(store);
        SettingsPage page(fixture.pages());
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.macAddressLabel()->text(), address.isEmpty() ? "no printer" : address);
        // Finds a label by its object name and reads its text on each call, so later calls see
        // what the page has redrawn since.
        const auto shown = [&page](const char* name) {
            return page.findChild<QLabel*>(QString::fromLatin1(name))->text();
        };
        // The three leading spaces are part of the label's text and are compared with it.
        QCOMPARE(shown("settingsLinkedPrinter"),
                 address.isEmpty() ? "   No printer" : "   Bluetooth printer " + address);
        // What the till is linked through, never a fixed text; and it follows the store.
        QVERIFY(shown("settingsLinkedDevice").contains("Linked by"));
        // This is a plain value that announces nothing by itself; setting the store afterwards
        // makes the page draw again. The store still has its Bluetooth address, so the local
        // setting takes precedence over it. It names no port, and the page shows 9100.
        fixture.settings->printer = QStringLiteral("tcp://10.0.0.5");
        StoreModel renamed = store;
        renamed.name = QStringLiteral("Corner Shop II");
        fixture.setStore(renamed);
        QCOMPARE(shown("settingsLinkedPrinter"),
                 QStringLiteral("   Network printer 10.0.0.5:9100"));
        QVERIFY(shown("settingsLinkedDevice").contains("Corner Shop II"));
        // Put back before the test print, so that the print goes to the store's own address again.
        fixture.settings->printer.clear();
        fixture.setStore(store);

        QTest::mouseClick(page.testPrintButton(), Qt::LeftButton);
        // The print may go on after the click has returned, so its closing step is waited for.
        QTRY_VERIFY(fixture.printer->calls.contains(QStringLiteral("disconnect")));
        // For the row without an address this looks for a connect call with nothing after it: the
        // run still gets as far as trying to connect.
        QVERIFY(fixture.printer->calls.contains(QStringLiteral("connect ") + address));
        // One overlay was opened during the print and none is left open, whether or not the page
        // came out.
        QCOMPARE(fixture.navigator->overlays.size(), 1);
        QCOMPARE(fixture.navigator->openCount(), 0);
        QCOMPARE(fixture.printer->printed().contains("PRINT TEST"), !address.isEmpty());
        // A test page that does not come out says so on screen.
        QTRY_COMPARE(fixture.navigator->notifications.size(), address.isEmpty() ? 1 : 0);
        if (address.isEmpty())
            QCOMPARE(fixture.navigator->notifications.first().title,
                     QStringLiteral("Receipt not printed"));
    }

    void lowStockThresholdIsStoredWithThePreferences() {
        PageFixture fixture(someDay());
        {
            SettingsPage page(fixture.pages());
            // Nothing has been stored yet, so this is the default threshold.
            QCOMPARE(page.lowStockThreshold()->value(), 5);
            page.lowStockThreshold()->setValue(12);
            // Changing the value is enough to store it; there is no separate step to save.
            QCOMPARE(fixture.preferences->readInteger(LocalPreferences::kLowStockThreshold), 12);
        }
        fixture.openPreferences();
        SettingsPage page(fixture.pages());
        QCOMPARE(page.lowStockThreshold()->value(), 12);
    }

    // The newest sale's receipt as it would print now, or the test page without sales; on
    // screen pixel for pixel as the renderer draws those bytes.
    void previewShowsTheLastSaleOrTheTestPage() {
        PageFixture fixture(someDay());
        // Tells whether the preview, for the orders now in the holder, draws exactly these printer
        // bytes. Each call builds a new page, so the result reflects the holder at the time of the
        // call.
        const auto shows = [&fixture](const QByteArray& bytes) {
            SettingsPage page(fixture.pages());
            QTest::mouseClick(page.previewButton(), Qt::LeftButton);
            // The recording navigator keeps the request instead of opening it, so the test builds
            // the content itself. Request and handle are taken from the ends of their two lists
            // together, which keeps them paired.
            const WidgetDialogRequest request = fixture.navigator->widgets.takeLast();
            const DialogHandle handle = fixture.navigator->widgetHandles.takeLast();
            // The dialog built here belongs to the test and is deleted when the lambda returns.
            // The cast gives null for another kind of widget, which is checked before use.
            std::unique_ptr<ReceiptPreviewDialog> dialog(
                qobject_cast<ReceiptPreviewDialog*>(request.content(handle)));
            if (!dialog || request.title != QStringLiteral("Receipt preview")) {
                return false;
            }
            dialog->show();
            const QImage expected = preview::renderImage(preview::readEscPos(bytes));
            const QImage shown = dialog->preview()->paper()->grab().toImage();
            // grab() chooses its own pixel format, so the picture is converted first and the
            // comparison is about the pixels alone.
            return shown.convertToFormat(expected.format()) == expected;
        };
        // There are no orders yet, so the test page is expected, stamped with the time of the
        // fixture's clock.
        QVERIFY(shows(PrinterBluetoothHelper::testPage("2024-05-15 12:00:00.000").join()));

        auto older = std::make_shared<OrderModel>();
        older->orderNo = QStringLiteral("ORD-OLD");
        older->datetime = QStringLiteral("2024-05-14 09:00:00.000");
        auto newer = std::make_shared<OrderModel>();
        newer->orderNo = QStringLiteral("ORD-NEW");
        newer->datetime = QStringLiteral("2024-05-15 08:00:00.000");
        fixture.setOrders({newer, older});
        QVERIFY(shows(PrinterBluetoothHelper(fixture.printing())._receipt(*newer)));
        // Shows that the comparison can tell two receipts apart; a check that accepted any picture
        // would pass the line above as well.
        QVERIFY(!shows(PrinterBluetoothHelper(fixture.printing())._receipt(*older)));
    }

    void choosingAColourOrShadeSelectsIt() {
        PageFixture fixture(someDay());
        SettingsPage page(fixture.pages());
        ColorPicker* picker = page.colorPicker();
        ColorSwatchButton* red = picker->swatchButtons().constFirst();
        QTest::mouseClick(red, Qt::LeftButton);
        // The page may take over the colour after the click has returned, so the value is waited
        // for.
        QTRY_COMPARE(page.screenPickerColor().rgb(), QColor(0xF4, 0x43, 0x36).rgb());
        QCOMPARE(selectedIn(picker->swatchButtons())->color().rgb(),
                 QColor(0xF4, 0x43, 0x36).rgb());
        // A primary colour offers ten shades; the accent chosen further down offers four.
        QCOMPARE(picker->shadeButtons().size(), 10);

        // Choosing a shade changes the page's colour as well, and the mark in the shade row moves
        // to it.
        QTest::mouseClick(picker->shadeButtons().constLast(), Qt::LeftButton);
        QTRY_COMPARE(page.screenPickerColor().rgb(), QColor(0xB7, 0x1C, 0x1C).rgb());
        QCOMPARE(selectedIn(picker->shadeButtons())->color().rgb(), QColor(0xB7, 0x1C, 0x1C).rgb());

        // isHidden() is used because this page is never shown: isVisible() would be false for its
        // children whatever their own state.
        QVERIFY(!picker->shadeHeading()->isHidden());
        QTest::mouseClick(picker->accentTab(), Qt::LeftButton);
        QCOMPARE(picker->swatchSet(), ColorPicker::SwatchSet::Accent);
        // No accent is chosen yet: no shades, and no heading over nothing.
        QVERIFY(picker->shadeButtons().isEmpty());
        QVERIFY(picker->shadeHeading()->isHidden());
        QTest::mouseClick(picker->swatchButtons().constFirst(), Qt::LeftButton);
        QTRY_COMPARE(page.screenPickerColor().rgb(), QColor(0xFF, 0x52, 0x52).rgb());
        QCOMPARE(picker->shadeButtons().size(), 4);
        QVERIFY(!picker->shadeHeading()->isHidden());

        // The choice lives only as long as the page: a new page starts on blue again.
        SettingsPage again(fixture.pages());
        // Built from the same preferences while the first page still holds its accent red, so the
        // blue shows that the choice is neither stored nor shared between pages.
        QCOMPARE(again.screenPickerColor().rgba(), 0xFF2196F3u);
    }
};

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
