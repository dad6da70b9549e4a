/*
 * Builds receipts from made-up orders through build() and compares the printer bytes with bytes
 * written out by hand: once the whole stream, elsewhere a fragment that must occur in it.
 * Alignment, bold, font and size stay in force until changed, and a piece of text carries just the
 * commands that change something, so an expected fragment depends on what was printed before it.
 * The tests at the end drive escpos::Encoder directly, with rows the receipt itself does not use.
 */
#include <QtTest>

#include "printing/escpos_encoder.h"
#include "printing/receipt_layout.h"
#include "receipt_fixture.h"

using fixture::hex;

namespace {

const QByteArray kStars(42, '*');

// Keeps the cashier fixed, so a test varies just the order, the products or the store. Warnings
// are copied out only when the caller passes a list; a null pointer drops them.
QByteArray build(const OrderModel& order, const QList<ProductPtr>& products = fixture::products(),
                 const StoreModel& store = fixture::store(), QStringList* warnings = nullptr) {
    BuiltReceipt receipt = buildReceipt(order, store, fixture::cashier(), products);
    if (warnings) {
        *warnings = receipt.warnings;
    }
    return receipt.bytes;
}

}  // namespace

class TestReceiptLayout : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The whole stream of a one-line sale, worked out by hand from the layout rules.
    void wholeReceiptIsByteExact() {
        QByteArray expected;
        // The commands in this stream: 1B 40 resets the printer, 1B 24 sets the start dot (low
        // byte first), 1B 61 alignment, 1B 45 bold, 1B 4D the font, 1D 21 the character size and
        // 1B 64 feeds lines. 1C 2E leaves Kanji mode and stands right before the text, so bytes
        // above 7F print as single characters.
        expected += hex("1B 40");
        expected += hex("1B 24 00 00 1B 61 31 1B 45 01 1B 4D 00 1C 2E", "CORNER SHOP\n");
        // The middle dot is the single Latin-1 byte B7. Bold goes off and font B comes on here; no
        // alignment is sent because the line stays centred like the name above it.
        expected += hex("1B 24 00 00 1B 45 00 1B 4D 01 1C 2E", "ORD-1 \xB7 till 3F2A\n");
        expected += hex("1B 24 00 00 1C 2E", "Address: Main Rd\n");
        expected += hex("1B 24 00 00 1C 2E", "Phone: 0977\n");
        expected += hex("1B 64 01");
        expected += hex("1B 24 00 00 1B 61 30 1C 2E", kStars + "\n");
        expected += hex("1B 24 00 00 1B 61 31 1D 21 11 1C 2E", "CASH RECEIPT\n");
        // The size has to go back to 1 x 1 here, or the 42 stars would need two lines.
        expected += hex("1B 24 00 00 1B 61 30 1D 21 00 1C 2E", kStars + "\n");
        // Header row: Qty right-aligned ends 5 dots before dot 287, so it starts at 255.
        expected += hex("1B 24 00 00 1B 45 01 1C 2E", "Description");
        expected += hex("1B 24 FF 00 1B 61 32 1C 2E", "Qty");
        // Right alignment is still in force from "Qty", so it is not sent again. The start is 383
        // - 5 - 5 * 9.14 = 332, which is 014C and goes out as 4C 01.
        expected += hex("1B 24 4C 01 1C 2E", "Price\n");
        expected += hex("1B 24 00 00 1B 61 30 1B 45 00 1C 2E", "Bread");
        // One character ending at dot 282 starts at 282 - 9.14 = 273, or 0111.
        expected += hex("1B 24 11 01 1B 61 32 1C 2E", "2");
        expected += hex("1B 24 43 01 1C 2E", "K25.50\n");
        expected += hex("1B 24 00 00 1B 61 30 1C 2E", kStars + "\n");
        // Totals at 2 x 2: a character is 18.29 dots wide.
        expected += hex("1B 24 00 00 1B 45 01 1D 21 11 1C 2E", "TOTAL");
        // Six double-width characters: 378 - 6 * 18.29 = 268, or 010C. The same six at normal
        // width, as in K60.00 below, start at 323, or 0143.
        expected += hex("1B 24 0C 01 1B 61 32 1C 2E", "K51.00\n");
        expected += hex("1B 24 00 00 1B 61 30 1B 45 00 1D 21 00 1C 2E", "CASH");
        expected += hex("1B 24 43 01 1B 61 32 1C 2E", "K60.00\n");
        expected += hex("1B 24 00 00 1B 61 30 1C 2E", "CHANGE");
        expected += hex("1B 24 4C 01 1B 61 32 1C 2E", "K9.00\n");
        expected += hex("1B 24 00 00 1B 61 30 1C 2E", "VAT");
        expected += hex("1B 24 4C 01 1B 61 32 1C 2E", "K0.00\n");
        expected += hex("1B 24 00 00 1B 61 30 1C 2E", kStars + "\n");
        expected += hex("1B 64 01");
        expected += hex("1B 24 00 00 1C 2E", "Cashier: Mary\n");
        // This label has no space after its colon, unlike "Cashier: ", and the byte comparison
        // depends on it.
        expected += hex("1B 24 00 00 1C 2E", "Date:2024-05-01 13:45:12\n");
        expected += hex("1B 64 01");
        expected += hex("1B 24 00 00 1C 2E", kStars + "\n");
        expected += hex("1B 24 00 00 1B 61 31 1D 21 11 1C 2E", "THANK YOU!\n");
        expected += hex("1B 64 01");
        // QR code: back to 1 x 1, then module size, error level L, data, size, print.
        expected += hex("1D 21 00 1C 2E");
        expected += hex("1D 28 6B 03 00 31 43 04");
        expected += hex("1D 28 6B 03 00 31 45 30");
        // The length counts the three bytes 31 50 30 as well as the data: 5 + 3 = 8.
        expected += hex("1D 28 6B 08 00 31 50 30", "ORD-1");
        expected += hex("1D 28 6B 03 00 31 52 30");
        expected += hex("1D 28 6B 03 00 31 51 30");
        // Five line feeds come before the cut command 1D 56 30.
        expected += hex("0A 0A 0A 0A 0A 1D 56 30");

        QStringList warnings;
        const QByteArray actual =
            build(fixture::sale(), fixture::products(), fixture::store(), &warnings);
        // Compared as spaced hex so that a failure shows readable bytes.
        QCOMPARE(actual.toHex(' '), expected.toHex(' '));
        QVERIFY(warnings.isEmpty());
    }

    // Qt Test pairs this table with contentCases() by name and runs that slot once per row, so the
    // two must be renamed together. Each row starts from the fixture sale and store and changes
    // just what its case is about.
    void contentCases_data() {
        QTest::addColumn<OrderModel>("order");
        QTest::addColumn<StoreModel>("store");
        QTest::addColumn<QByteArray>("expected");

        const OrderModel sale = fixture::sale();
        const StoreModel store = fixture::store();

        // With no product row, the separator itself has to switch off the header's bold and right
        // alignment; normally the first product row does that.
        OrderModel empty = sale;
        empty.products.clear();
        QTest::newRow("no lines: header row, then the separator")
            << empty << store
            << hex("1B 24 4C 01 1C 2E", "Price\n") +
                   hex("1B 24 00 00 1B 61 30 1B 45 00 1C 2E", kStars + "\n");

        StoreModel lower = store;
        // The sharp s becomes two letters, so the printed name is one character longer than the
        // stored one. A character-by-character upper-casing would fail here.
        lower.name = QStringLiteral("stra\u00DFe deli");
        lower.address = QStringLiteral("plot 5");
        QTest::newRow("store name upper-cased with full case mapping, address kept")
            << sale << lower
            << hex("1B 4D 00 1C 2E", "STRASSE DELI\n") +
                   hex("1B 24 00 00 1B 45 00 1B 4D 01 1C 2E", "ORD-1 \xB7 till 3F2A\n") +
                   hex("1B 24 00 00 1C 2E", "Address: plot 5\n");

        OrderModel round = sale;
        round.total = kwacha(25);
        round.cash = kwacha(50);
        round.change = kwacha(25);
        // A default Money prints as K0.00, so the VAT row stays even when there is no tax.
        round.tax = Money();
        QTest::newRow("whole amounts show two decimals")
            << round << store
            << QByteArray("K25.00\n") +
                   hex("1B 24 00 00 1B 61 30 1B 45 00 1D 21 00 1C 2E", "CASH") +
                   hex("1B 24 43 01 1B 61 32 1C 2E", "K50.00\n") +
                   hex("1B 24 00 00 1B 61 30 1C 2E", "CHANGE") +
                   hex("1B 24 43 01 1B 61 32 1C 2E", "K25.00\n") +
                   hex("1B 24 00 00 1B 61 30 1C 2E", "VAT") +
                   hex("1B 24 4C 01 1B 61 32 1C 2E", "K0.00\n");

        OrderModel exact = sale;
        // In binary floating point 0.1 + 0.2 gives 0.30000000000000004; the amounts must add up as
        // decimals.
        exact.tax = kwacha(0.1) + kwacha(0.2);
        QTest::newRow("sums are exact") << exact << store
                                        << hex("1B 24 00 00 1B 61 30 1C 2E", "VAT") +
                                               hex("1B 24 4C 01 1B 61 32 1C 2E", "K0.30\n");

        // An amount stored so by a client that summed in binary prints to the ngwee.
        OrderModel inexact = sale;
        inexact.tax = kwacha("0.30000000000000004");
        QTest::newRow("an inexact stored amount prints to the ngwee")
            << inexact << store
            << hex("1B 24 00 00 1B 61 30 1C 2E", "VAT") +
                   hex("1B 24 4C 01 1B 61 32 1C 2E", "K0.30\n");

        OrderModel copyNumber = sale;
        copyNumber.id = QStringLiteral("AbCdEfGhIjKlMnOpQrSt");  // another client's order
        // The line feed right after the number proves that no till suffix follows it.
        QTest::newRow("an order of another client prints its number alone")
            << copyNumber << store << hex("1B 4D 01 1C 2E", "ORD-1\n");

        OrderModel early = sale;
        // The hour keeps its leading zero and the milliseconds are dropped.
        early.datetime = QStringLiteral("2024-05-01 09:05:00.000");
        QTest::newRow("date line") << early << store << QByteArray("Date:2024-05-01 09:05:00\n");

        StoreModel quoted = store;
        // Some of these, such as U+00BB, U+00A0 and U+00B4, do exist in Latin-1 and are replaced
        // all the same, so the substitution has to come before the conversion to bytes.
        quoted.address = QStringLiteral("Mary\u2019s \u00BBcorner\u00BB\u00A0\u2022 no\u00B4");
        QTest::newRow("look-alike characters substituted")
            << sale << quoted << QByteArray("Address: Mary's \"corner\" . no'\n");

        OrderModel latin = sale;
        latin.orderNo = QStringLiteral("CAF\u00C9-1");
        // Six characters give the length 6 + 3 = 9. In UTF-8 the accented letter would take two
        // bytes and the length would be 0A. The next command's first bytes are included to show
        // that the data ends there.
        QTest::newRow("Latin-1 text is one byte per character")
            << latin << store << hex("1D 28 6B 09 00 31 50 30", "CAF\xC9-1") + hex("1D 28 6B");

        // The data length is a 16-bit number: a long order number stays whole.
        OrderModel longNumber = sale;
        longNumber.orderNo = QString(300, QLatin1Char('7'));
        QTest::newRow("QR data of 300 bytes")
            << longNumber << store
            << hex("1D 28 6B 2F 01 31 50 30", QByteArray(300, '7')) +
                   hex("1D 28 6B 03 00 31 52 30");
    }

    void contentCases() {
        QFETCH(OrderModel, order);
        QFETCH(StoreModel, store);
        QFETCH(QByteArray, expected);
        const QByteArray bytes = build(order, fixture::products(), store);
        QVERIFY2(bytes.contains(expected), qPrintable(bytes.toHex(' ')));
    }

    // Each line's discount under it; what the whole cart was given above the TOTAL.
    void discountsPrintUnderTheirLineAndAboveTheTotal() {
        OrderModel order = fixture::sale();
        order.products[0].discount = kwacha("5.10");
        // The order's discount includes the line discounts: of 7.00 in all, 5.10 belongs to the
        // bread, so 7.00 - 5.10 = 1.90 is left for the cart row. The total is 51.00 - 7.00 =
        // 44.00.
        order.discount = kwacha("7.00");
        order.total = kwacha("44.00");
        const QByteArray bytes = build(order);
        const qsizetype bread = bytes.indexOf("Bread");
        const qsizetype lineDiscount = bytes.indexOf("  Discount");
        // The search is case-sensitive, which is what tells the cart's row from the line's "
        // Discount".
        const qsizetype cartDiscount = bytes.indexOf("DISCOUNT");
        const qsizetype total = bytes.indexOf("TOTAL");
        // indexOf gives -1 for a missing text, so testing the first position and then strictly
        // rising order also proves that every label was found.
        QVERIFY(bread >= 0 && bread < lineDiscount && lineDiscount < cartDiscount &&
                cartDiscount < total);
        const qsizetype lineAmount = bytes.indexOf("-K5.10\n", lineDiscount);
        const qsizetype cartAmount = bytes.indexOf("-K1.90\n", cartDiscount);
        QVERIFY(lineAmount > lineDiscount && lineAmount < cartDiscount);
        QVERIFY(cartAmount > cartDiscount && cartAmount < total);

        // A line's discount is optional and is cleared with reset(), while the order's is a plain
        // amount set to zero. Both have to go for the receipt to show no discount.
        order.products[0].discount.reset();  // a sale without discounts prints none
        order.discount = Money();
        QVERIFY(!build(order).contains("iscount") && !build(order).contains("DISCOUNT"));
    }

    // Description holds 23 characters in font B; the 24th continues on a row of its own
    // with the other columns empty.
    void longNamesContinueInTheirColumn() {
        OrderModel order = fixture::sale();
        // This item has just an id and a quantity, so its name and price come from the product
        // passed to build().
        order.products = {OrderItem{QStringLiteral("p1"), QStringLiteral("2")}};
        const QString fits = QString(23, QLatin1Char('A'));
        const QString spills = fits + QLatin1Char('X');

        const QByteArray single = build(order, {fixture::product("p1", fits, "1.0")});
        // The quantity's position command directly after the name shows that all 23 characters
        // went out as one piece.
        QVERIFY(single.contains(hex("1C 2E", fits.toLatin1()) + hex("1B 24 11 01")));
        QVERIFY(!single.contains(hex("1C 2E", "X")));

        const QByteArray wrapped = build(order, {fixture::product("p1", spills, "1.0")});
        // The continuation row still sends its empty cells. Having no width, they start at their
        // right edges: 287 - 5 = 282, or 011A, and 383 - 5 = 378, or 017A. The line feed belongs
        // to the last cell.
        const QByteArray expected = hex("1B 24 00 00 1B 61 30 1B 45 00 1C 2E", fits.toLatin1()) +
                                    hex("1B 24 11 01 1B 61 32 1C 2E", "2") +
                                    hex("1B 24 4C 01 1C 2E", "K1.00\n") +
                                    hex("1B 24 00 00 1B 61 30 1C 2E", "X") +
                                    hex("1B 24 1A 01 1B 61 32 1C 2E") + hex("1B 24 7A 01 1C 2E 0A");
        QVERIFY2(wrapped.contains(expected), qPrintable(wrapped.toHex(' ')));
    }

    // The double-size TOTAL takes 13 characters (K9,999,999.99); a larger one prints whole at
    // normal size.
    void aTotalNeverBreaks_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QByteArray>("expected");
        // K12,345.67 has 10 characters: 378 - 10 * 18.29 = 195, or C3.
        QTest::newRow("double size") << "12345.67"
                                     << hex("1B 24 00 00 1B 45 01 1D 21 11 1C 2E", "TOTAL") +
                                            hex("1B 24 C3 00 1B 61 32 1C 2E", "K12,345.67\n");
        // K12,345,678.90 has 14 characters, one too many for double size; at normal width it
        // starts at 378 - 14 * 9.14 = 250, or FA. TOTAL stays bold, and as the size was never
        // raised, the CASH row resets just the bold.
        QTest::newRow("normal size") << "12345678.9"
                                     << hex("1B 24 00 00 1B 45 01 1C 2E", "TOTAL") +
                                            hex("1B 24 FA 00 1B 61 32 1C 2E", "K12,345,678.90\n") +
                                            hex("1B 24 00 00 1B 61 30 1B 45 00 1C 2E", "CASH");
    }
    void aTotalNeverBreaks() {
        QFETCH(QString, total);
        QFETCH(QByteArray, expected);
        OrderModel order = fixture::sale();
        // Dereferencing the parse result requires every amount in the table to be valid.
        order.total = *Money::parse(total);
        const QByteArray bytes = build(order);
        QVERIFY2(bytes.contains(expected), qPrintable(bytes.toHex(' ')));
    }

    // A long name breaks at a space, never inside a word; an older sale that kept no line
    // prices prints today's and says so.
    void namesWrapAtSpacesAndOldSalesSayTodaysPrice() {
        OrderModel order = fixture::sale();
        order.products.first().name = QStringLiteral("Washing powder extra strong 5 kg");
        const QByteArray wrapped = build(order);
        // "Washing powder extra" takes 20 of the 23 places and " strong" needs 7 more, so the
        // break comes before "strong".
        QVERIFY(wrapped.contains(hex("1C 2E", "Washing powder extra") + hex("1B 24 11 01")));
        QVERIFY(wrapped.contains(hex("1C 2E", "strong 5 kg") + hex("1B 24 1A 01")));
        QVERIFY(!wrapped.contains("today's price"));

        // Without a stored name and price the line falls back to the loaded product, Bread at
        // 25.50, which is what brings up the note below the rows.
        order.products = {OrderItem{QStringLiteral("p1"), QStringLiteral("2")}};
        const QByteArray old = build(order);
        QVERIFY(old.contains(hex("1C 2E", "Bread")));
        QVERIFY(old.contains(QByteArray("K25.50\n") + hex("1B 24 00 00 1B 61 30 1C 2E") +
                             "Prices at today's price\n"));
    }

    void eachReceiptStartsFreshAndEndsWithTheCut() {
        // Building twice in a row shows that no style or output is carried over from one receipt
        // to the next.
        const QByteArray first = build(fixture::sale());
        const QByteArray second = build(fixture::sale());
        for (const QByteArray& bytes : {first, second}) {
            QVERIFY(bytes.startsWith(hex("1B 40 1B 24 00 00")));
            QVERIFY(bytes.endsWith(hex("0A 0A 0A 0A 0A 1D 56 30")));
            QCOMPARE(bytes.count(hex("1B 40")), 1);
        }
        QCOMPARE(second, first);
    }

    // A line whose product is no longer loaded, and text the printer cannot show, still
    // print: the id without a price, "?" for the character; both are reported.
    void unprintableDataStillPrints() {
        OrderModel order = fixture::sale();
        order.products = {OrderItem{QStringLiteral("gone-7"), QStringLiteral("1")},
                          OrderItem{QStringLiteral("p9"), QStringLiteral("3")}};
        QList<ProductPtr> products{
            fixture::product("p9", QStringLiteral("\u0427ай \U0001F375"), "5.0")};
        QStringList warnings;
        const QByteArray bytes = build(order, products, fixture::store(), &warnings);

        QVERIFY(bytes.contains(hex("1C 2E", "gone-7") + hex("1B 24 11 01 1B 61 32 1C 2E", "1") +
                               hex("1B 24 7A 01 1C 2E 0A")));
        QVERIFY(bytes.contains(hex("1C 2E", "??? ?") + hex("1B 24 11 01")));
        // One warning for the missing product plus one for each of the four characters that cannot
        // be shown, in that order.
        QCOMPARE(warnings.size(), 5);
        QVERIFY(warnings.at(0).contains(QStringLiteral("gone-7")));
        QVERIFY(warnings.last().contains(QStringLiteral("U+1f375")));
        QVERIFY(bytes.endsWith(hex("1D 56 30")));
    }

    void rowsMustSpanTheGrid_data() {
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("short of 12") << QList<int>{7, 2};
        QTest::newRow("beyond 12") << QList<int>{7, 2, 4};
        // This row and the next add up to 12, so the sum alone would accept them; each width has
        // to be checked for being positive too.
        QTest::newRow("a zero width") << QList<int>{12, 0};
        QTest::newRow("a negative width") << QList<int>{13, -1};
    }

    void rowsMustSpanTheGrid() {
        QFETCH(QList<int>, widths);
        QList<escpos::Column> columns;
        for (int width : widths) {
            columns.append(escpos::Column{QStringLiteral("x"), width, {}});
        }
        escpos::Encoder encoder;
        encoder.reset();
        QVERIFY_THROWS_EXCEPTION(escpos::InvalidRow, encoder.row(columns));
        // The row must be refused before anything is written, so the encoder still holds nothing
        // but the reset.
        QCOMPARE(encoder.bytes(), hex("1B 40"));
    }

    // Centred columns (unused by the receipt) start half the free space in.
    void centredColumnPosition() {
        escpos::Encoder encoder;
        encoder.reset();
        encoder.row(
            {escpos::Column{QStringLiteral("ab"), 12,
                            escpos::Style{escpos::Align::Center, false, 1, 1, escpos::Font::A}}});
        // from 0, to 383: 0 + 378 / 2 - 2 * 12 / 2 = 177.
        QCOMPARE(encoder.bytes(), hex("1B 40 1B 24 B1 00 1B 61 31 1B 4D 00 1C 2E", "ab\n"));
    }
};

// Only bytes are handled here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestReceiptLayout)
#include "test_receipt_layout.moc"
