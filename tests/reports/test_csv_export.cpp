/*
 * Writes sales, sold lines and returns to CSV and reads the files back with a small strict parser
 * of its own, so a quoting mistake in the writer cannot be hidden by the same mistake in the
 * reader. parsed() checks the byte-order mark and hands the text to readCsv(); the tests then
 * compare whole rows, header included. A malformed file comes back as an empty list, which fails
 * those comparisons.
 */
#include <QTest>

#include "money_testing.h"
#include "report_fixture.h"
#include "reports/csv_writer.h"
#include "reports/returns_csv.h"

using namespace reports_fixture;

namespace {

// A strict RFC 4180 reader, written apart from the writer: records end with CR LF; a quoted
// field may hold commas, CR LF and doubled quotes; a quote anywhere else is an error.
std::optional<QList<QStringList>> readCsv(const QString& text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // True once the current field has a character or an opening quote. It stays true after the
    // closing quote, so a second quoted part in the same field is refused.
    bool fieldStarted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Two quotes in a row inside a quoted field stand for one, so one is kept and the
                // other skipped; a single quote closes the field. Thus "a""b" reads as a"b.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            // Inside quotes, commas and line ends are plain text and must not reach the tests
            // below.
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (fieldStarted) {
                return std::nullopt;
            }
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            // An empty field is appended too, so "a,,b" gives three fields and columns keep their
            // places.
            record.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\r')) {
            // A lone CR outside quotes is as wrong as a lone LF.
            if (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n')) {
                return std::nullopt;
            }
            ++i;
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\n')) {
            return std::nullopt;  // a bare LF outside quotes
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The three conditions catch an open quote, an unfinished field and a record cut off after a
    // comma, where the field is empty but the record is not. Empty text passes and gives no
    // records.
    if (quoted || fieldStarted || !record.isEmpty()) {
        return std::nullopt;  // the last record must end with CR LF
    }
    return records;
}

QList<QStringList> parsed(const QByteArray& file) {
    if (!file.startsWith("\xEF\xBB\xBF")) {
        qWarning() << "no UTF-8 byte-order mark";
        return {};
    }
    // The mark is three bytes long and is cut off before decoding, or it would become part of the
    // first header name.
    return readCsv(QString::fromUtf8(file.mid(3))).value_or(QList<QStringList>{});
}

// Positions matter to soldLinesKeepHostileNamesWhole(), which derives the product id and quantity
// from the index and gives the first entry a discount. The names cover quotes, commas, both kinds
// of line end, outer spaces, characters beyond Latin-1, a formula and the empty name.
const QStringList kHostileNames{
    QStringLiteral("Bread, \"large\""),
    QStringLiteral("Milk\r\nfresh\nfrom the farm"),
    QStringLiteral(" padded "),
    QStringLiteral("Nshima \u014Boma \u2615"),
    QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"),
    QStringLiteral("\"\""),
    QString(),
};

}  // namespace

class TestCsvExport : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void oneRowPerSaleReadsBackWithItsColumns() {
        OrderPtr shortChange = order({"ORD-1",
                                      "2024-05-01 10:00:00.000",
                                      {line("p1", "2"), line("p2", "3")},
                                      "51.3",
                                      "0.3",
                                      "51",
                                      "-0.3"});
        shortChange->user = QStringLiteral("Chanda, \"Till 2\"\nnight");
        // A sale without lines still gets its row, with 0 items.
        OrderPtr formula = order({"ORD-2", "2024-05-01 11:00:00.000", {}, "0", "0", "0", "0"});
        formula->user = QStringLiteral("@SUM(A1:A9)");
        shortChange->discount = kwacha("2.5");

        const QList<QStringList> rows = parsed(reports::salesCsv({shortChange, formula}));
        // Items is the sum of the quantities, 2 + 3 = 5, not the number of lines. Subtotal equals
        // Total because the fixture's order() copies one to the other. The negative change keeps
        // its minus sign without an apostrophe, since only texts are guarded against being run as
        // formulas.
        const QList<QStringList> expected{
            {"Order number", "Date time", "Items", "Discount", "Subtotal", "Tax", "Total", "Cash",
             "Change", "User", "Mobile money", "Card", "Tender"},
            {"ORD-1", "2024-05-01 10:00:00.000", "5", "2.50", "51.30", "0.30", "51.30", "51.00",
             "-0.30", "Chanda, \"Till 2\"\nnight", "0.00", "0.00", "Cash"},
            // A text a spreadsheet would run as a formula is kept as text.
            {"ORD-2", "2024-05-01 11:00:00.000", "0", "0.00", "0.00", "0.00", "0.00", "0.00",
             "0.00", "'@SUM(A1:A9)", "0.00", "0.00", "Cash"},
        };
        QCOMPARE(rows, expected);
    }

    void soldLinesKeepHostileNamesWhole() {
        QList<ProductPtr> products;
        QList<OrderItem> lines;
        for (qsizetype i = 0; i < kHostileNames.size(); ++i) {
            const QString id = QStringLiteral("p%1").arg(i);
            // Today's product has another name and price; the file keeps the sold ones.
            products.append(product(id, QStringLiteral("today"), QStringLiteral("9.99")));
            // The last name is empty, yet the row must show neither "today" nor the note: a line
            // with its own price counts as complete even without a name.
            lines.append(OrderItem{id, QString::number(i + 1), kHostileNames.at(i),
                                   Money::parse(u"1.5"), Money::parse(u"0.25")});
        }
        lines.first().discount = kwacha("0.5");
        // No stored price and no loaded product, so there is nothing to take a name or price from.
        lines.append(OrderItem{QStringLiteral("gone"), QStringLiteral("4")});
        OrderPtr sale = order({"ORD-9", "2024-05-01 12:00:00.000", lines, "0", "0", "0", "0"});

        const QList<QStringList> rows = parsed(reports::soldLinesCsv({sale}, products));
        // One header, seven named lines and the one for "gone" make 9 rows. This check has to come
        // before first() and at(), which must not be called on an empty list.
        QCOMPARE(rows.size(), kHostileNames.size() + 2);
        QCOMPARE(rows.first(), (QStringList{"Order number", "Product id", "Name", "Quantity",
                                            "Unit price", "Unit tax", "Discount", "Note"}));
        for (qsizetype i = 0; i < kHostileNames.size(); ++i) {
            const QString& name = kHostileNames.at(i);
            // Just the name that starts with "=" gets an apostrophe in front; the others come back
            // exactly as they were sold.
            const QString shown = name.startsWith(QLatin1Char('=')) ? "'" + name : name;
            QCOMPARE(rows.at(i + 1), (QStringList{"ORD-9", QStringLiteral("p%1").arg(i), shown,
                                                  QString::number(i + 1), "1.50", "0.25",
                                                  i == 0 ? "0.50" : "0.00", ""}));
        }
        // An older line of a product no longer loaded keeps its id and quantity; name and
        // price stay empty.
        QCOMPARE(rows.last(),
                 (QStringList{"ORD-9", "gone", "", "4", "", "0.00", "0.00", "at today's price"}));
    }

    // One row per return of the listed sales, under each sale's in order; amounts positive
    // (what went back), hostile texts kept as text, and a sale without returns gives no row.
    void returnsFileHasARowPerReturn() {
        const OrderPtr sold = order({"ORD-1", "2024-05-01 10:00:00.000", {}, "30", "0", "30", "0"});
        sold->id = QStringLiteral("s1");
        const OrderPtr other = order({"ORD-2", "2024-05-01 11:00:00.000", {}, "5", "0", "5", "0"});
        other->id = QStringLiteral("s2");
        auto first = std::make_shared<ReturnRecord>();
        first->id = QStringLiteral("R1");
        first->orderId = sold->id;
        first->datetime = QStringLiteral("2024-05-02 09:00:00.000");
        // The last value of each line decides whether "(to stock)" is printed after it. The second
        // line has no name, so its product id is shown instead.
        first->lines = {{QStringLiteral("p1"), QStringLiteral("Bread, white"), 2, {}, {}, true},
                        {QStringLiteral("p2"), QString(), 1, {}, {}, false}};
        first->subtotal = kwacha("15");
        first->tax = kwacha("0.5");
        first->total = kwacha("15.5");
        first->reason = QStringLiteral("=cmd|' /C calc'!A0");
        first->user = QStringLiteral("cashier1");
        // Copied once the first return is filled in, so both share the order, time, user and
        // amounts; just the fields set below differ.
        auto second = std::make_shared<ReturnRecord>(*first);
        second->id = QStringLiteral("R2");
        second->lines = {{QStringLiteral("p1"), QStringLiteral("Bread"), 1, {}, {}, false}};
        second->reason = QStringLiteral("Damaged");
        second->sent = false;
        // The returns are keyed by the order's id, not by its number. The sale "s2" has no entry
        // and must give no row, though it is listed first.
        const QHash<QString, QList<ReturnPtr>> returns{{sold->id, {first, second}}};

        const QList<QStringList> rows = parsed(reports::returnsCsv({other, sold}, returns));
        // R1 counts 2 + 1 = 3 items. R2 shows the stored 15.50 although its lines differ from
        // R1's, so the amounts are taken from the record and not worked out from the lines.
        const QList<QStringList> expected{
            {"Return id", "Order number", "Date time", "Items", "Subtotal", "Tax", "Total",
             "Reason", "User", "Sent", "Lines"},
            {"R1", "ORD-1", "2024-05-02 09:00:00.000", "3", "15.00", "0.50", "15.50",
             "'=cmd|' /C calc'!A0", "cashier1", "yes", "2 x Bread, white (to stock); 1 x p2"},
            {"R2", "ORD-1", "2024-05-02 09:00:00.000", "1", "15.00", "0.50", "15.50", "Damaged",
             "cashier1", "no", "1 x Bread"},
        };
        QCOMPARE(rows, expected);
    }
};

QTEST_MAIN(TestCsvExport)
#include "test_csv_export.moc"
