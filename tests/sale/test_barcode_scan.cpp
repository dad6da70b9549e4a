/*
 * Tests what a scanned barcode does to the cart and to the cashier's messages. The tests fill the
 * product list through the fixture, pass a code to handleScan or the barcode lookup, and compare
 * the outcome with the cart lines, dialogs and notices left behind. A code that is not in the list
 * opens a dialog, stock limits and an unreadable price give notices, and clearsScannerField tells
 * from the outcome whether the input field is emptied.
 */
#include <QTest>

#include "helpers/methods.h"
#include "sale/barcode_scan.h"
#include "sale/cart_actions.h"
#include "sale_fixture.h"

using sale::ScanOutcome;

class TestBarcodeScan : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void firstScanAddsWithPriceAndTaxSecondCountsUp() {
        SaleFixture f;
        const ProductPtr p = SaleFixture::product("p", "Cola", "5", "10.5", "600123", "D", "1.68");
        f.setProducts({p});
        // Counts the cart's announcements: one for the added line and one for the counted-up line,
        // which makes the 2 below.
        QSignalSpy announced(&f.cart(), &Holder::updated);

        QCOMPARE(sale::handleScan(f.scanServices(), "600123"), ScanOutcome::Added);
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.lines().first()->product, p);
        QCOMPARE(f.lines().first()->price, kwacha(10.5));
        QCOMPARE(f.lines().first()->tax, kwacha(1.68));
        QCOMPARE(f.lines().first()->quantity, 1);

        QCOMPARE(sale::handleScan(f.scanServices(), "600123"), ScanOutcome::CountedUp);
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.lines().first()->quantity, 2);
        QCOMPARE(announced.size(), 2);
        QVERIFY(f.navigator->stack.isEmpty());
        QVERIFY(f.navigator->notifications.isEmpty());
        QVERIFY(f.played().isEmpty());  // no sound on this path
    }

    void unknownCodesShowNotFound_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("scanned");
        // The lookup compares the whole text as it stands: spaces are not trimmed, case counts,
        // and a beginning such as 1234 of 12345 is no match.
        QTest::newRow("leading space is kept") << " 123"
                                               << "123";
        QTest::newRow("case-sensitive") << "abc"
                                        << "ABC";
        QTest::newRow("no partial match") << "12345"
                                          << "1234";
    }
    void unknownCodesShowNotFound() {
        QFETCH(QString, stored);
        QFETCH(QString, scanned);
        SaleFixture f;
        f.setProducts({SaleFixture::product("p", "Cola", "5", "1", stored)});
        QCOMPARE(sale::handleScan(f.scanServices(), scanned), ScanOutcome::NotFound);
        QVERIFY(sale::clearsScannerField(ScanOutcome::NotFound));
        QCOMPARE(f.navigator->messages.size(), 1);
        const MessageDialogRequest& dialog = f.navigator->messages.first();
        QCOMPARE(dialog.title, QStringLiteral("NOT FOUND!"));
        // The cashier sees the code as scanned, not the stored one it resembles.
        QCOMPARE(dialog.message, scanned);
        QVERIFY(dialog.dismissible);
        QVERIFY(f.lines().isEmpty());
    }

    void stockRulesAndTheirMessages_data() {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<int>("lineQuantity");  // 0: not in the cart
        // Held as int so that the enum needs no registration as a test data type.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("at the limit")
            << "2" << 2 << int(ScanOutcome::LimitReached) << "Stock limit reached"
            << "You cannot add more than 2 units of Cola";
        QTest::newRow("stock 0") << "0" << 0 << int(ScanOutcome::OutOfStock) << "Out of Stock"
                                 << "Cola is not available in stock.";
        QTest::newRow("stock -3") << "-3" << 0 << int(ScanOutcome::OutOfStock) << "Out of Stock"
                                  << "Cola is not available in stock.";
    }
    void stockRulesAndTheirMessages() {
        QFETCH(QString, stock);
        QFETCH(int, lineQuantity);
        QFETCH(QString, title);
        SaleFixture f;
        const ProductPtr p = SaleFixture::product("p", "Cola", stock, "1", "42");
        f.setProducts({p});
        // Two units in the cart with a stock of 2 put the scan at the limit. For stock 0 and -3
        // there is no line, and the scan must not create one.
        if (lineQuantity > 0)
            f.addLine(p, lineQuantity);

        QFETCH(int, outcome);
        QCOMPARE(int(sale::handleScan(f.scanServices(), "42")), outcome);
        QCOMPARE(f.lines().size(), lineQuantity > 0 ? 1 : 0);
        if (lineQuantity > 0)
            QCOMPARE(f.lines().first()->quantity, lineQuantity);
        QCOMPARE(f.navigator->notifications.size(), 1);
        const Notice& n = f.navigator->notifications.first();
        QCOMPARE(n.title, title);
        QTEST(n.text, "message");
        const bool limit = title == "Stock limit reached";
        // Reaching the limit is shown as a caution, having no stock as an error.
        QCOMPARE(n.severity, limit ? NoticeSeverity::Caution : NoticeSeverity::Error);
    }

    // Two products share barcode 777. The lookup finds the first, yet the scan raises the line of
    // the second, because a line in the cart with the same barcode is counted up before a new one
    // would be made. That line keeps tax 0 although both products have a tax of 1.
    void linesAreMatchedByBarcodeAndKeepTheirTax() {
        SaleFixture f;
        const ProductPtr first = SaleFixture::product("a", "First", "5", "2", "777", "D", "1");
        const ProductPtr second = SaleFixture::product("b", "Second", "5", "3", "777", "D", "1");
        f.setProducts({first, second});
        QCOMPARE(Methods().searchProductByBarcode("777"), first);

        // A line of the second product (from a tile, tax 0) is counted up by the scan.
        QCOMPARE(sale::tapTile(f.cart(), second, *f.clock), sale::CartChange::Added);
        QCOMPARE(sale::handleScan(f.scanServices(), "777"), ScanOutcome::CountedUp);
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.lines().first()->product, second);
        QCOMPARE(f.lines().first()->quantity, 2);
        QCOMPARE(f.lines().first()->tax, Money());
    }

    void emptyAndUnreadableScansLeaveEverything() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("p", "Cola", "5", "abc", "9"),
                       SaleFixture::product("q", "Tea", "5", "1", "8", "D", "x")});
        QCOMPARE(sale::handleScan(f.scanServices(), ""), ScanOutcome::Ignored);
        QVERIFY(!sale::clearsScannerField(ScanOutcome::Ignored));

        // The price "abc" cannot be read, so no line is made and the cashier gets a notice.
        QCOMPARE(sale::handleScan(f.scanServices(), "9"), ScanOutcome::Abandoned);
        // Has to be announced before the scan that logs it; the test also fails if the warning
        // does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("tax .*x.* is not a number"));
        QCOMPARE(sale::handleScan(f.scanServices(), "8"), ScanOutcome::Abandoned);
        QVERIFY(!sale::clearsScannerField(ScanOutcome::Abandoned));
        QVERIFY(f.lines().isEmpty());
        QVERIFY(f.navigator->stack.isEmpty());
        // The price the cashier is told of; the tax only on the console.
        QCOMPARE(f.navigator->notifications.size(), 1);
        QCOMPARE(f.navigator->notifications.first().text,
                 QStringLiteral("Cola has no valid price"));
    }

    void lookupFollowsTheReplacedProductList() {
        SaleFixture f;
        f.setProducts({SaleFixture::product("a", "Old", "5", "1", "1")});
        QCOMPARE(Methods().searchProductByBarcode("1")->name, QStringLiteral("Old"));
        // Both lists use barcode 1, so a lookup that kept its index from the first list would
        // still answer "Old".
        f.setProducts({SaleFixture::product("b", "New", "5", "1", "1")});
        QCOMPARE(Methods().searchProductByBarcode("1")->name, QStringLiteral("New"));
        QVERIFY(!Methods().searchProductByBarcode("2"));
    }
};

// Makes a QCoreApplication, so nothing in these tests may create a widget.
QTEST_GUILESS_MAIN(TestBarcodeScan)
#include "test_barcode_scan.moc"
