/*
 * Reads finished receipts back through the preview code and checks what a customer would see.
 * buildReceipt makes the bytes, readEscPos turns them into a document of blocks with warnings, and
 * renderText or renderImage turns that document into lines or a picture. Encoder and reader are
 * thus tested against each other: a command that one writes and the other does not know shows up
 * as a warning.
 */
#include <QtTest>

#include "money/money_format.h"
#include "printing/preview/escpos_document.h"
#include "printing/preview/receipt_image.h"
#include "printing/receipt_layout.h"
#include "qr_decode.h"
#include "receipt_fixture.h"

namespace {

// A text line with each piece starting at its column.
QString at(const QList<std::pair<int, QString>>& pieces) {
    // Pieces must come in rising column order. leftJustified only pads and never cuts, so a piece
    // whose column is already passed is simply appended. For example, {0, "Bread"}, {29, "2"}
    // gives 24 spaces between the two.
    QString line;
    for (const auto& [column, text] : pieces) {
        line = line.leftJustified(column, QLatin1Char(' ')) + text;
    }
    return line;
}

QByteArray fixtureReceipt() {
    return buildReceipt(fixture::sale(), fixture::store(), fixture::cashier(), fixture::products())
        .bytes;
}

}  // namespace

class TestReceiptRender : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Columns are 384 / 42 dots wide; centred lines start where the printer would put them.
    void receiptReadsBackAsText() {
        const preview::Document document = preview::readEscPos(fixtureReceipt());
        // An empty list proves that the reader knows every command the receipt uses.
        QVERIFY2(document.warnings.isEmpty(), qPrintable(document.warnings.join('\n')));
        const QString stars(42, QLatin1Char('*'));
        // A text column is the start dot divided by 9.14, rounded down: K25.50 at dot 323 gives 35
        // and the double-size K51.00 at dot 268 gives 29. Double-size text takes one place per
        // character here, though it is wider on paper. The five empty lines before the cut are the
        // five line feeds.
        const QStringList expected{
            at({{13, "CORNER SHOP"}}),
            at({{12, "ORD-1 \u00B7 till 3F2A"}}),
            at({{13, "Address: Main Rd"}}),
            at({{15, "Phone: 0977"}}),
            "",
            stars,
            at({{9, "CASH RECEIPT"}}),
            stars,
            at({{0, "Description"}, {27, "Qty"}, {36, "Price"}}),
            at({{0, "Bread"}, {29, "2"}, {35, "K25.50"}}),
            stars,
            at({{0, "TOTAL"}, {29, "K51.00"}}),
            at({{0, "CASH"}, {35, "K60.00"}}),
            at({{0, "CHANGE"}, {36, "K9.00"}}),
            at({{0, "VAT"}, {36, "K0.00"}}),
            stars,
            "",
            "Cashier: Mary",
            "Date:2024-05-01 13:45:12",
            "",
            stars,
            at({{11, "THANK YOU!"}}),
            "",
            at({{15, "[QR: ORD-1]"}}),
            "",
            "",
            "",
            "",
            "",
            "----------------- cut --------------------",
        };
        QCOMPARE(preview::renderText(document), expected);

        // A reprint is the same receipt with "COPY" under the number.
        QStringList copy = preview::renderText(
            preview::readEscPos(buildReceipt(fixture::sale(), fixture::store(), fixture::cashier(),
                                             fixture::products(), ReceiptKind::Copy)
                                    .bytes));
        // takeAt also removes the line, so what is left must equal the original receipt; the two
        // comparisons have to stay in this order.
        QCOMPARE(copy.takeAt(2).trimmed(), QStringLiteral("COPY"));
        QCOMPARE(copy, expected);
    }

    // Whatever the amounts, names and number of lines, every amount prints whole on one line
    // of the 58 mm roll, names break at spaces, and the TOTAL is double size only while its
    // amount fits so.
    void amountsAndNamesFitThePaper_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("doubleTotal");
        QTest::newRow("thirty ngwee") << "0.30"
                                      << "Bread" << 1 << true;
        QTest::newRow("ten thousand") << "10000"
                                      << "Bread" << 1 << true;
        QTest::newRow("12,345.67, long name")
            << "12345.67"
            << "Washing powder extra strong lavender 5 kg" << 3 << true;
        QTest::newRow("many lines") << "1234.5"
                                    << "Cement 50 kg" << 12 << true;
        // K9,999,999.99 has 13 characters, the most that fit at double size; the next row has 14.
        QTest::newRow("largest double size") << "9999999.99"
                                             << "Rice" << 1 << true;
        QTest::newRow("largest") << "99999999.99"
                                 << "Cement 50 kg" << 1 << false;
    }
    void amountsAndNamesFitThePaper() {
        QFETCH(QString, amount);
        QFETCH(QString, name);
        QFETCH(int, lines);
        QFETCH(bool, doubleTotal);
        const Money value = *Money::parse(amount);
        OrderModel order = fixture::sale();
        order.products.clear();
        for (int i = 0; i < lines; ++i) {
            // The line carries its own name and price, so the product's "Bread" and its price are
            // not used.
            order.products.append(
                {QStringLiteral("p1"), QStringLiteral("1"), name, value, Money()});
        }
        // The total has to follow from the lines, because the price and the total are looked up
        // separately below: 3 * 12345.67 = 37037.01.
        order.total = value * lines;
        order.cash = value * lines;
        order.change = Money();
        const preview::Document document = preview::readEscPos(
            buildReceipt(order, fixture::store(), fixture::cashier(), fixture::products()).bytes);
        const QStringList text = preview::renderText(document);
        const QString joined = text.join('\n');

        const QString price = money_format::display(value);
        const QString total = money_format::display(value * lines);
        const auto linesWith = [&](const QString& piece) {
            return std::count_if(text.begin(), text.end(),
                                 [&](const QString& line) { return line.contains(piece); });
        };
        // "At least", because with a single line the same amount stands in the TOTAL and CASH rows
        // too.
        QVERIFY2(linesWith(price) >= lines, qPrintable(joined));
        // The amount is escaped so that its point matches only a point, and the anchors let
        // nothing but spaces stand between the label and the whole amount.
        const qsizetype totalRow = text.indexOf(QRegularExpression(
            QStringLiteral("^TOTAL +%1$").arg(QRegularExpression::escape(total))));
        QVERIFY2(totalRow > 0, qPrintable(joined));
        QVERIFY2(text.indexOf(QRegularExpression(
                     QStringLiteral("^CASH +%1$").arg(QRegularExpression::escape(total)))) > 0,
                 qPrintable(joined));
        // The index of the text line is used for the blocks as well, so renderText must give one
        // line per block down to this row. Segment 0 is the label and segment 1 the amount.
        QCOMPARE(document.blocks.at(totalRow).segments.at(1).width, doubleTotal ? 2 : 1);
        // Every word of the name is printed whole, on one line.
        for (const QString& word : name.split(QLatin1Char(' '))) {
            QVERIFY2(linesWith(word) >= lines, qPrintable(word + "\n" + joined));
        }
        for (const QString& line : text) {
            QVERIFY2(line.size() <= 42, qPrintable(line));
        }
    }

    // The picture is the paper's width and its QR code reads back as the order number.
    void pictureHoldsAReadableQrCode() {
        const QImage image = preview::renderImage(preview::readEscPos(fixtureReceipt()));
        // The paper's 384 dots plus 16 for the margin.
        QCOMPARE(image.width(), 384 + 16);
        QVERIFY(image.height() > 600);
        bool available = false;
        const QString decoded = decodeQrCode(image, &available);
        // QSKIP leaves the function, so the size checks come first and run even without the
        // decoder.
        if (!available) {
            QSKIP("zbarimg is not installed");
        }
        QCOMPARE(decoded, QStringLiteral("ORD-1"));
    }

    void unknownCommandsAreReportedNotFatal() {
        // The reader must drop just the unknown command: if it also swallowed a byte of what
        // follows, "ok" would not come back whole.
        const preview::Document document = preview::readEscPos(fixture::hex("1B 40 1B 7A", "ok\n"));
        QCOMPARE(document.warnings.size(), 1);
        QCOMPARE(preview::renderText(document), QStringList{"ok"});
    }
};

// Painting text into a QImage needs a GUI application, which the guiless main would not create.
QTEST_MAIN(TestReceiptRender)
#include "test_receipt_render.moc"
