/*
 * Checks the cart rules and tap handlers of the sale namespace without a screen. The tests build
 * their own SaleFixture, so cart, clock and navigator start fresh and nothing carries over between
 * them. Products are made from plain text for stock, price and tax, pushed through a handler, and
 * then read back from the cart lines, which are shared pointers and show later changes. Where a
 * test counts announcements, it watches Holder::updated, so a refused tap must leave both the
 * lines and that count alone. A slot with a "_data" partner runs once per row of it.
 */
#include <QTest>

#include "sale/cart_actions.h"
#include "sale/cart_rules.h"
#include "sale_fixture.h"
#include "text/amount_text.h"

using sale::CartChange;

class TestSaleCart : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The rows fix two limits. Plus needs a line whose quantity is under the stock, and minus
    // needs a line above one unit. With stock 5, a line of 4 has both (4 < 5 and 4 > 1), a line of
    // 5 loses plus, and a line of 1 loses minus.
    void tileStateFollowsStockAndLine_data() {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<int>("lineQuantity");  // 0: not in the cart
        QTest::addColumn<bool>("outOfStock");
        QTest::addColumn<bool>("plus");
        QTest::addColumn<bool>("minus");
        QTest::newRow("stock 0") << "0" << 0 << true << false << false;
        QTest::newRow("stock 00 reads as 0") << "00" << 0 << true << false << false;
        QTest::newRow("stock -1") << "-1" << 0 << true << false << false;
        QTest::newRow("stock 1 not in cart") << "1" << 0 << false << false << false;
        QTest::newRow("stock 1, line 1") << "1" << 1 << false << false << false;
        QTest::newRow("stock 5, line 5") << "5" << 5 << false << false << true;
        QTest::newRow("stock 5, line 4") << "5" << 4 << false << true << true;
        QTest::newRow("stock 5, line 1") << "5" << 1 << false << true << false;
        // Text that is not a number does not count as out of stock, so the tile stays open, yet
        // plus is refused because there is no limit to compare with.
        QTest::newRow("unreadable stock allows no more") << "many" << 1 << false << false << false;
    }
    void tileStateFollowsStockAndLine() {
        QFETCH(QString, stock);
        QFETCH(int, lineQuantity);
        SaleFixture f;
        const ProductPtr p = SaleFixture::product("p", "Cola", stock);
        // A row with quantity 0 leaves the cart empty, which is how the tile state without a line
        // is reached.
        if (lineQuantity > 0)
            f.addLine(p, lineQuantity);
        const sale::TileState state = sale::tileState(*p, f.lines());
        QCOMPARE(bool(state.line), lineQuantity > 0);
        // QTEST compares with the named column of the current row, so these three columns need no
        // QFETCH.
        QTEST(state.outOfStock, "outOfStock");
        QTEST(state.plusEnabled, "plus");
        QTEST(state.minusEnabled, "minus");
    }

    void tileTapTogglesTheProductWithoutTax() {
        SaleFixture f;
        // After the name come stock, price, barcode, category and tax. The tax text is "16" on
        // purpose: the line made by a tile tap must still carry none.
        const ProductPtr p = SaleFixture::product("p", "Cola", "1", "25", "111", "Drinks", "16");
        QSignalSpy announced(&f.cart(), &Holder::updated);

        QCOMPARE(sale::tapTile(f.cart(), p, *f.clock), CartChange::Added);
        QCOMPARE(f.lines().size(), 1);
        const CartItemPtr line = f.lines().first();
        QCOMPARE(line->product, p);  // the same record, not a copy
        QCOMPARE(line->quantity, 1);
        QCOMPARE(line->price, kwacha(25));
        QCOMPARE(line->tax, Money());
        // The time is the fixture clock's, kept as text down to the milliseconds. Reading the
        // system clock instead would fail here.
        QCOMPARE(line->addedAt, QStringLiteral("2024-05-17 10:30:00.000"));

        QVERIFY(!sale::increaseFromTile(f.cart(), p));  // 1 is not less than stock 1
        QCOMPARE(sale::tapTile(f.cart(), p, *f.clock), CartChange::Removed);
        QVERIFY(f.lines().isEmpty());
        // One announcement for the add and one for the removal. The refused increase between them
        // must not announce, or the count would be 3.
        QCOMPARE(announced.size(), 2);
    }

    void tileTapIgnoresStockZeroAndUnreadablePrice() {
        SaleFixture f;
        QSignalSpy announced(&f.cart(), &Holder::updated);
        QCOMPARE(sale::tapTile(f.cart(), SaleFixture::product("a", "A", "0"), *f.clock),
                 CartChange::None);
        // The expected warning has to be registered before the call that logs it, and QtTest fails
        // the test if it never comes. The stock is 5, so the price "null" is the one thing that
        // stops this tap.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("price .*null.* is not a number"));
        QCOMPARE(sale::tapTile(f.cart(), SaleFixture::product("b", "B", "5", "null"), *f.clock),
                 CartChange::None);
        QVERIFY(f.lines().isEmpty());
        QCOMPARE(announced.size(), 0);
    }

    // A price that is not a decimal number, or a negative one, never reaches the cart (it
    // would make a wrong total): the cashier is told the product cannot be sold.
    void aProductWithoutAValidPriceIsNotSold_data() {
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("sellable");
        QTest::newRow("a decimal price") << "12.5" << true;
        // Zero is a valid price, so a check written as "greater than zero" would wrongly refuse
        // free products.
        QTest::newRow("free") << "0" << true;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("a map") << "{a: 1}" << false;
        QTest::newRow("missing") << "null" << false;
    }
    void aProductWithoutAValidPriceIsNotSold() {
        QFETCH(QString, price);
        QFETCH(bool, sellable);
        SaleFixture f;
        const ProductPtr bread = SaleFixture::product("b", "Bread loaf", "5", price);
        // The function answers true when it had to tell the cashier, which is the opposite of the
        // sellable column.
        QCOMPARE(sale::noticeUnsellable(*bread, *f.navigator), !sellable);
        if (!sellable) {
            QCOMPARE(f.navigator->notifications.size(), 1);
            QCOMPARE(f.navigator->notifications.first().text,
                     QStringLiteral("Bread loaf has no valid price"));
            // Registered for the refused rows alone, because a sellable product logs no such
            // warning and an expected message that stays away is a failure.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot add Bread loaf"));
        }
        QCOMPARE(sale::newCartLine(bread, false, *f.clock) != nullptr, sellable);
    }

    void tilePlusAndMinusFollowTheirRules() {
        SaleFixture f;
        const ProductPtr p = SaleFixture::product("p", "Cola", "5");
        const CartItemPtr line = f.addLine(p, 5);
        QVERIFY(!sale::increaseFromTile(f.cart(), p));
        QVERIFY(sale::decreaseFromTile(f.cart(), p));
        QCOMPARE(line->quantity, 4);
        QVERIFY(sale::increaseFromTile(f.cart(), p));
        QCOMPARE(line->quantity, 5);
        // Writes straight into the line the cart holds, which reaches the lower limit without
        // three more taps on minus.
        line->quantity = 1;
        QVERIFY(!sale::decreaseFromTile(f.cart(), p));
    }

    // A row sells like a tile: nothing left, nothing added; a line already there still goes.
    void tableRowTogglesWithinStock() {
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("p", "Cola", "1", "25", "1", "D", "16");
        QCOMPARE(sale::tapTableRow(f.cart(), cola, *f.clock), CartChange::Added);
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.lines().first()->tax, Money());
        QCOMPARE(sale::tapTableRow(f.cart(), cola, *f.clock), CartChange::Removed);
        QVERIFY(f.lines().isEmpty());
        // The stock is changed on the record itself and nothing is announced, so the tap has to
        // read the stock at that moment.
        cola->quantity = "0";
        QCOMPARE(sale::tapTableRow(f.cart(), cola, *f.clock), CartChange::None);
        QVERIFY(f.lines().isEmpty());
        // The fixture puts the line in although the stock is 0. That shows that the stock check
        // guards adding and not removing.
        f.addLine(cola);
        QCOMPARE(sale::tapTableRow(f.cart(), cola, *f.clock), CartChange::Removed);
        QVERIFY(f.lines().isEmpty());

        // An unreadable price abandons the tap even when it would remove the line.
        const ProductPtr broken = SaleFixture::product("b", "B", "5", "abc");
        f.addLine(broken);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is not a number"));
        QCOMPARE(sale::tapTableRow(f.cart(), broken, *f.clock), CartChange::None);
        // The line is still there, so the price is read before the handler decides between adding
        // and removing.
        QCOMPARE(f.lines().size(), 1);
    }

    // A stock that falls under a cart line (the phone, another till) cuts the line to what is
    // left, or takes it out at none, and says so; lines within the stock stay as they are.
    void cartLinesAreCutToAFallenStock() {
        SaleFixture f;
        const ProductPtr curls = SaleFixture::product("c", "Cheese Curls", "5");
        const ProductPtr tea = SaleFixture::product("t", "Tea", "5");
        const ProductPtr rice = SaleFixture::product("r", "Rice", "5");
        const ProductPtr odd = SaleFixture::product("o", "Odd", "5");
        f.setProducts({curls, tea, rice, odd});
        f.addLine(curls, 3);
        f.addLine(tea, 2);
        f.addLine(rice, 2);
        f.addLine(odd, 2);
        // One case for each outcome: 3 in the cart over a stock of 1 is cut to 1, 2 at a stock of
        // 2 stays, 2 over a stock of 0 goes, and an unreadable stock leaves its line alone. These
        // writes are silent until update() announces the list.
        curls->quantity = "1";
        tea->quantity = "2";
        rice->quantity = "0";
        odd->quantity = "unknown";
        f.products().update();

        QCOMPARE(f.lines().size(), 3);
        QCOMPARE(f.lines().at(0)->quantity, 1);
        QCOMPARE(f.lines().at(1)->quantity, 2);
        // Rice was third and is gone, so the fourth product has moved up to index 2.
        QCOMPARE(f.lines().at(2)->product, odd);
        QStringList notices;
        for (const Notice& notice : f.navigator->notifications)
            notices << notice.text;
        // The notices come in cart order, and the two untouched lines must add none.
        QCOMPARE(notices, (QStringList{"Only 1 Cheese Curls left: the line now holds 1",
                                       "Rice is out of stock: its line was taken out"}));
    }

    void cartLineControls() {
        SaleFixture f;
        const ProductPtr cola = SaleFixture::product("c", "Cola", "3");
        const ProductPtr tea = SaleFixture::product("t", "Tea", "3");
        const CartItemPtr first = f.addLine(cola, 1);
        f.addLine(tea, 1);
        f.addLine(cola, 2);  // a second line of the same product id

        QVERIFY(!sale::decreaseLine(f.cart(), "c"));  // the first line has quantity 1
        QVERIFY(sale::increaseLine(f.cart(), "c"));
        QVERIFY(sale::increaseLine(f.cart(), "c"));
        // The line's own quantity is held against the stock: it climbs from 1 to 3 while the
        // second Cola line keeps its 2.
        QCOMPARE(first->quantity, 3);
        QVERIFY(!sale::increaseLine(f.cart(), "c"));  // at its stock
        QVERIFY(sale::decreaseLine(f.cart(), "c"));
        QCOMPARE(first->quantity, 2);

        sale::removeLine(f.cart(), "c");  // every line of that product
        QCOMPARE(f.lines().size(), 1);
        QCOMPARE(f.lines().first()->product, tea);

        // The spy starts after removeLine, so its count covers the two clearCart calls alone. The
        // second finds an empty cart, returns false and must not announce.
        QSignalSpy announced(&f.cart(), &Holder::updated);
        QVERIFY(sale::clearCart(f.cart()));
        QVERIFY(f.lines().isEmpty());
        QVERIFY(!sale::clearCart(f.cart()));
        QCOMPARE(announced.size(), 1);
    }

    // The product texts are read exactly and summed exactly.
    void amountsAreExactSums_data() {
        QTest::addColumn<QStringList>("lines");  // price, tax, quantity, ...
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        QTest::newRow("empty") << QStringList{} << "0.0"
                               << "0.0"
                               << "0.0";
        QTest::newRow("25.0 x 3") << QStringList{"25.0", "0", "3"} << "75.0"
                                  << "0.0"
                                  << "75.0";
        QTest::newRow("scanned 10.5 x 2 with tax 1.68, and 4.0")
            << QStringList{"10.5", "1.68", "2", "4.0", "0", "1"} << "25.0"
            << "3.36"
            << "28.36";
        // In binary floating point 0.1 + 0.2 is not exactly 0.3, so this row fails as soon as a
        // sum goes through double.
        QTest::newRow("0.1 + 0.2") << QStringList{"0.1", "0", "1", "0.2", "0", "1"} << "0.3"
                                   << "0.0"
                                   << "0.3";
        QTest::newRow("3 x 19.99") << QStringList{"19.99", "0", "3"} << "59.97"
                                   << "0.0"
                                   << "59.97";
        // Subtotal 2.5 x 3 + 1.10 x 2 = 9.7, tax 0.125 x 3 + 0.333 x 2 = 1.041, total 10.741.
        // Rounding the tax to two decimals on the way would lose the last digit.
        QTest::newRow("taxes of three decimals")
            << QStringList{"2.5", "0.125", "3", "1.10", "0.333", "2"} << "9.7"
            << "1.041"
            << "10.741";
        QTest::newRow("large amounts")
            << QStringList{"9999999.99", "0.01", "1", "1234567.89", "0", "8"} << "19876543.11"
            << "0.01"
            << "19876543.12";
    }
    void amountsAreExactSums() {
        QFETCH(QStringList, lines);
        SaleFixture f;
        // The flat list is read in steps of three, so its length must be a multiple of three. The
        // index also serves as a product id that differs per line. An empty list skips the loop
        // and leaves an empty cart.
        for (qsizetype i = 0; i < lines.size(); i += 3) {
            const ProductPtr p = SaleFixture::product(QString::number(i), "P", "100", lines[i],
                                                      "null", "Drinks", lines[i + 1]);
            // With true the line takes the product's tax text along, unlike the tile taps above.
            // The tax column depends on it: 1.68 x 2 = 3.36.
            const CartItemPtr line = sale::newCartLine(p, true, *f.clock);
            QVERIFY(line);
            line->quantity = lines[i + 2].toLongLong();
            f.cart().cartItems.ref().append(line);
        }
        const sale::CartAmounts amounts = sale::cartAmounts(f.lines());
        QTEST(amountText(amounts.subtotal), "subtotal");
        QTEST(amountText(amounts.tax), "tax");
        QTEST(amountText(amounts.total), "total");
    }
};

QTEST_GUILESS_MAIN(TestSaleCart)
#include "test_sale_cart.moc"
