/*
 * Reads receipts back through the preview parser and checks what a person would see, as text lines
 * and as a picture. Receipt bytes become a Document of blocks and segments, which is then rendered
 * to text or to an image. The layout code and the parser are thus checked against each other,
 * while the expected lines are written out by hand.
 */
#include <QtTest>

#include "printing/preview/escpos_document.h"
#include "printing/preview/receipt_image.h"
#include "printing/receipt_layout.h"
#include "qr_decode.h"
#include "receipt_fixture.h"

namespace {

// A text line with each piece starting at its column.
QString at(const QList<std::pair<int, QString>>& pieces) {
    QString line;
    for (const auto& [column, text] : pieces) {
        // Padding counts from the start of the line, not from the previous piece: "VAT" followed
        // by a piece at column 37 gets 34 spaces. A piece whose column is already passed is simply
        // joined on.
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
        QVERIFY2(document.warnings.isEmpty(), qPrintable(document.warnings.join('\n')));
        const QString stars(42, QLatin1Char('*'));
        // A column is the start dot divided by 9.14 and rounded down: "Qty" at dot 255 gives 27.9,
        // so 27. The store name is 11 characters of 12 dots, so it starts at (384 - 132) / 2 =
        // 126, which is column 13.
        const QStringList expected{
            at({{13, "CORNER SHOP"}}),
            at({{13, "Address: Main Rd"}}),
            at({{15, "Phone: 0977"}}),
            "",
            stars,
            at({{9, "CASH RECEIPT"}}),
            stars,
            at({{0, "Description"}, {27, "Qty"}, {36, "Price"}}),
            at({{0, "Bread"}, {29, "2"}, {35, "K25.50"}}),
            stars,
            at({{0, "TOTAL"}, {31, "K51.0"}}),
            at({{0, "CASH"}, {36, "K60.0"}}),
            at({{0, "CHANGE"}, {37, "K9.0"}}),
            at({{0, "VAT"}, {37, "K0.0"}}),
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
    }

    void styleAndContinuationRowsAreKept() {
        OrderModel order = fixture::sale();
        order.total = kwacha(123456);
        const preview::Document document = preview::readEscPos(
            buildReceipt(order, fixture::store(), fixture::cashier(), fixture::products()).bytes);
        const QStringList text = preview::renderText(document);
        const qsizetype total = text.indexOf(at({{0, "TOTAL"}, {25, "K123456."}}));
        // indexOf gives -1 when the line is missing, and that must stop the test before the value
        // is used as an index.
        QVERIFY2(total > 0, qPrintable(text.join('\n')));
        QCOMPARE(text.at(total + 1), at({{39, "0"}}));

        // The text line number serves as the block index, which holds only while each block above
        // the total renders as exactly one line.
        const preview::Block& totals = document.blocks.at(total);
        QCOMPARE(totals.segments.size(), 2);
        QVERIFY(totals.segments.at(0).bold);
        QCOMPARE(totals.segments.at(1).width, 2);
        QCOMPARE(totals.segments.at(1).height, 2);
        QCOMPARE(totals.segments.at(1).font, preview::Font::B);
        // The store name is printed in font A, so this shows that the font is tracked per segment
        // and not fixed for the document.
        QCOMPARE(document.blocks.first().segments.first().font, preview::Font::A);
    }

    // The picture is the paper's width and its QR code reads back as the order number.
    void pictureHoldsAReadableQrCode() {
        const QImage image = preview::renderImage(preview::readEscPos(fixtureReceipt()));
        // One printer dot is one pixel across, with 16 pixels added to the 384 of the paper.
        QCOMPARE(image.width(), 384 + 16);
        QVERIFY(image.height() > 600);
        bool available = false;
        const QString decoded = decodeQrCode(image, &available);
        // The flag keeps a missing decoder, which skips the test, apart from a code that cannot be
        // read, which fails it.
        if (!available) {
            QSKIP("zbarimg is not installed");
        }
        QCOMPARE(decoded, QStringLiteral("ORD-1"));
    }

    void unknownCommandsAreReportedNotFatal() {
        // 1B 7A stands for a command the parser does not know. It must give one warning and leave
        // no stray characters in front of "ok".
        const preview::Document document = preview::readEscPos(fixture::hex("1B 40 1B 7A", "ok\n"));
        QCOMPARE(document.warnings.size(), 1);
        QCOMPARE(preview::renderText(document), QStringList{"ok"});
    }
};

// Painting text into an image needs a GUI application object, so this test does not use the
// guiless main.
QTEST_MAIN(TestReceiptRender)
#include "test_receipt_render.moc"
