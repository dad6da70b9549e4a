/*
 * Checks the end-of-day report: the figures counted from orders, products, waiting order numbers
 * and returns, and the two printed forms made from them. buildZReport turns its arguments into a
 * ZReport; the tests read its fields and label rows directly, or pass it on to the receipt and the
 * A4 page. Receipt bytes are read back through the preview and the PDF through pdftotext, so both
 * can be compared as text; one test compares raw bytes with a golden file. The shared fixture
 * orders stand behind many expected amounts, so a change there moves numbers in several tests.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "printing/preview/escpos_document.h"
#include "printing/receipt_layout.h"
#include "report_fixture.h"
#include "reports/csv_writer.h"
#include "reports/z_report.h"
#include "reports/z_report_page.h"
#include "reports/z_report_receipt.h"
#include "required_program.h"

using namespace reports_fixture;

namespace {

Money money(const QString& text) {
    return Money::parse(text).value();
}

// "Bread 2 K51.00" per product line; no amount leaves the last part empty.
QStringList productLines(const ZReport& report) {
    QStringList lines;
    for (const ZReportLine& sold : report.products) {
        lines.append(QStringLiteral("%1 %2 %3")
                         .arg(sold.name)
                         .arg(sold.units)
                         .arg(sold.amount ? reports::zAmount(*sold.amount) : QString()));
    }
    return lines;
}

QStringList waitingLines(const ZReport& report) {
    QStringList lines;
    for (const ZReportWaitingSale& waiting : report.notSent) {
        lines.append(waiting.orderNo + QLatin1Char(' ') + reports::zAmount(waiting.total));
    }
    return lines;
}

// The rows of a CSV file whose fields hold no commas or quotes.
QList<QStringList> readCsv(const QByteArray& file) {
    QList<QStringList> rows;
    // The first three bytes are cut off unseen before decoding, so the file has to start with a
    // three-byte mark ahead of its header. Skipping empty parts keeps the closing line break from
    // adding an empty row. The header stays in as row 0, which is why callers start at row 1.
    for (const QString& line :
         QString::fromUtf8(file.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        rows.append(line.split(QLatin1Char(',')));
    }
    return rows;
}

// Fixed texts, including the print time, so that the same report gives the same bytes on each run
// and can be held against the golden file. The time lies after midnight: a report of 1 May may be
// printed on 2 May.
ZReportHeading heading() {
    return {QStringLiteral("Corner Shop"), QStringLiteral("0977"),
            QStringLiteral("shop@example.com"), QStringLiteral("Mary"),
            QStringLiteral("2024-05-02 00:05:00")};
}

// The report behind the golden file and the page test. Two order numbers are passed as waiting,
// yet the page is expected to say "Not sent yet 1" with ORD-C: ORD-D is not listed for this day.
ZReport firstOfMay() {
    return reports::buildZReport(QDate(2024, 5, 1), orders(), products(),
                                 {QStringLiteral("ORD-C"), QStringLiteral("ORD-D")});
}

// Writes the PDF to a temporary file and has pdftotext print its text to standard output. -layout
// keeps what stands on one printed row together, and simplified() then folds each run of spaces
// and line breaks into one space, so tests can look for "Gross total K61.30" whatever the column
// gap. A file that cannot be opened, a run over 30 seconds or a failing exit code gives an empty
// string.
QString pdfText(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(pdf);
    // Closed before the program starts, so that the bytes are written out when it reads the path;
    // dir has to live until it has finished.
    file.close();
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

}  // namespace

class TestZReport : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Each tender's sales and takings: cash as it stayed in the drawer (less change), the
    // others as paid; an old sale without tenders was cash.
    void tendersAddUpPerMethod() {
        // The order's texts are number, time, lines, total, tax, cash and change. This one is paid
        // in two parts: 50 in cash with 30 back leaves 20, and 17.50 by mobile money makes up the
        // total of 37.50.
        OrderPtr split = order({"ORD-1", "2024-05-01 09:00:00.000", {}, "37.5", "0", "50", "30"});
        split->payments = {
            {QStringLiteral("cash"), Money::whole(50), QString()},
            {QStringLiteral("mobile_money"), *Money::parse(u"17.5"), QStringLiteral("8F3K2L")}};
        OrderPtr card = order({"ORD-2", "2024-05-01 10:00:00.000", {}, "12", "0", "0", "0"});
        card->payments = {{QStringLiteral("card"), Money::whole(12), QString()}};
        // No payments are set here, so the cash and change texts count: 10 less 2 is 8. With the
        // 20 of the split sale the drawer holds 28, from two cash sales.
        const OrderPtr old = order({"ORD-3", "2024-05-01 11:00:00.000", {}, "8", "0", "10", "2"});
        ZReport report = reports::buildZReport(QDate(2024, 5, 1), {split, card, old}, {}, {});
        report.drawerOpenings = 2;
        QCOMPARE(report.inDrawer, Money::whole(28));
        const QList<reports::ZReportFigure> figures = reports::zReportTenders(report);
        QStringList shown;
        for (const reports::ZReportFigure& figure : figures) {
            shown.append(figure.label + QLatin1Char('=') + figure.value);
        }
        QCOMPARE(shown, (QStringList{"Cash=2 x K28.00", "Mobile money=1 x K17.50",
                                     "Card=1 x K12.00", "No-sale openings=2"}));
    }

    void figuresOfADay_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("waiting");
        QTest::addColumn<int>("sales");
        QTest::addColumn<qint64>("units");
        // gross, tax, cash, change, in drawer
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QStringList>("notSent");

        // ORD-E is passed as waiting but notSent stays empty: a waiting number that is no sale of
        // the day is left out. Without sales both times read "-".
        QTest::newRow("no sales") << QDate(2024, 5, 4) << QStringList{"ORD-E"} << 0 << qint64(0)
                                  << QStringList{"0", "0", "0", "0", "0"} << "-"
                                  << "-" << QStringList{} << QStringList{};
        QTest::newRow("one sale") << QDate(2024, 5, 3) << QStringList{} << 1 << qint64(1)
                                  << QStringList{"25.5", "0", "25.5", "0", "25.5"} << "12:00:00"
                                  << "12:00:00" << QStringList{"Bread 1 K25.50"} << QStringList{};
        // Only the sales from 00:00 to the last microsecond before the next 00:00 count;
        // amounts add up exactly (0.1 + 0.2 of tax is 0.3), and a sale accepted 0.20 short
        // put only its 10.00 of cash into the drawer.
        QTest::newRow("sales across midnight")
            << QDate(2024, 5, 1) << QStringList{} << 2 << qint64(6)
            << QStringList{"61.3", "0.3", "70", "8.7", "61.1"} << "00:00:00"
            << "23:59:59" << QStringList{"Bread 2 K51.00", "Milk 3 K0.30", "p9 1 "}
            << QStringList{};
        // The same day with two numbers waiting: only ORD-C turns up in notSent, and the figures
        // stay as in the row above, since an unsent sale still counts. The drawer amount is 70
        // less 8.70 less the 0.20 short, 61.10.
        QTest::newRow("a waiting sale")
            << QDate(2024, 5, 1) << QStringList{"ORD-C", "ORD-D"} << 2 << qint64(6)
            << QStringList{"61.3", "0.3", "70", "8.7", "61.1"} << "00:00:00"
            << "23:59:59" << QStringList{"Bread 2 K51.00", "Milk 3 K0.30", "p9 1 "}
            << QStringList{"ORD-C K10.20"};
    }
    void figuresOfADay() {
        QFETCH(QDate, day);
        QFETCH(QStringList, waiting);
        QFETCH(int, sales);
        QFETCH(qint64, units);
        QFETCH(QStringList, amounts);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QStringList, products);
        QFETCH(QStringList, notSent);

        // The fetched products hides the fixture function of that name, hence the full
        // qualification; orders() needs none.
        const ZReport report = reports::buildZReport(day, orders(), reports_fixture::products(),
                                                     QSet<QString>(waiting.begin(), waiting.end()));
        QCOMPARE(report.day, day);
        QCOMPARE(report.sales, sales);
        QCOMPARE(report.units, units);
        QCOMPARE(report.gross, money(amounts.at(0)));
        QCOMPARE(report.tax, money(amounts.at(1)));
        QCOMPARE(report.cash, money(amounts.at(2)));
        QCOMPARE(report.change, money(amounts.at(3)));
        QCOMPARE(report.expectedInDrawer(), money(amounts.at(4)));
        QCOMPARE(report.shortSales, day == QDate(2024, 5, 1) ? 1 : 0);
        QCOMPARE(report.shortTotal, day == QDate(2024, 5, 1) ? money("0.2") : Money());
        QCOMPARE(reports::zTime(report.firstSale), first);
        QCOMPARE(reports::zTime(report.lastSale), last);
        QCOMPARE(productLines(report), products);
        QCOMPARE(waitingLines(report), notSent);
        // The order whose date does not read is named, whatever the day.
        QVERIFY2(report.warnings.filter(QStringLiteral("ORD-X")).size() == 1,
                 qPrintable(report.warnings.join('\n')));
    }

    // The day's discounts are one figure after the VAT, on a day that gave any.
    void discountsAreListedOnADayThatGaveThem() {
        QList<OrderPtr> sales = orders();
        const ZReport before = reports::buildZReport(QDate(2024, 5, 1), sales, products(), {});
        QVERIFY(before.discounts.isZero());
        const auto labels = [](const ZReport& report) {
            QStringList shown;
            for (const reports::ZReportFigure& figure : reports::zReportTotals(report))
                shown << figure.label + ' ' + figure.value;
            return shown;
        };
        QVERIFY(labels(before).filter("Discounts").isEmpty());
        for (OrderPtr& sale : sales) {
            // The list holds shared pointers, so each order is replaced by a copy first; the
            // objects that orders() handed out stay as they were.
            sale = std::make_shared<OrderModel>(*sale);
            // Orders of other days get the discount too: 4.50 from two times 2.25 shows that they
            // stay out of the sum.
            sale->discount = money("2.25");
        }
        const ZReport after = reports::buildZReport(QDate(2024, 5, 1), sales, products(), {});
        QCOMPARE(after.discounts, money("4.5"));  // the day's two sales
        QCOMPARE(labels(after).at(2), QStringLiteral("Discounts K4.50"));
        QCOMPARE(after.gross, before.gross);  // totals are already after their discounts
    }

    // Returns count on the day they are taken, whatever day their sale was, and their cash
    // leaves the drawer: with the day's discounts, both printed forms show them in order.
    void returnsComeOutOfTheDrawerOnTheirDay() {
        const auto taken = [](const char* orderNo, const char* at, const char* total) {
            auto refund = std::make_shared<ReturnRecord>();
            refund->orderNo = QString::fromLatin1(orderNo);
            refund->datetime = QString::fromLatin1(at);
            refund->total = money(QString::fromLatin1(total));
            refund->lines = {{QStringLiteral("p1"), QStringLiteral("Bread"), 1, {}, {}, true}};
            return ReturnPtr(refund);
        };
        QList<OrderPtr> sales = orders();
        for (OrderPtr& sale : sales) {
            sale = std::make_shared<OrderModel>(*sale);
            sale->discount = money("2.25");
        }
        // The four times stand on both sides of the day's edges. The first two fall on 1 May and
        // add up to 17.80; the one at exactly 00:00 belongs to 2 May and the one at 23:59:59.999
        // to 30 April, so their 7 and 3 must not show.
        const QList<ReturnPtr> returns{taken("ORD-A", "2024-05-01 09:00:00.000", "12.75"),
                                       taken("ORD-B", "2024-05-01 23:59:59.999999", "5.05"),
                                       taken("ORD-B", "2024-05-02 00:00:00.000", "7"),
                                       taken("ORD-A", "2024-04-30 23:59:59.999", "3")};
        const ZReport report = reports::buildZReport(QDate(2024, 5, 1), sales, products(),
                                                     {QStringLiteral("ORD-C")}, returns);
        QCOMPARE(report.returns.count, 2);
        QCOMPARE(report.returns.total, money("17.8"));
        QCOMPARE(report.inDrawer, money("43.3"));  // 61.10 taken in, less 17.80 paid back
        QCOMPARE(report.gross, money("61.3"));     // sales stay as sold
        QStringList totals;
        for (const reports::ZReportFigure& figure : reports::zReportTotals(report)) {
            totals << figure.label + ' ' + figure.value;
        }
        QCOMPARE(
            totals.mid(0, 7),
            (QStringList{"Gross total K61.30", "VAT K0.30", "Discounts K4.50", "Cash taken K70.00",
                         "Change given K8.70", "Returns 2, K17.80", "In drawer K43.30"}));
        // The bytes are read back into a document and drawn as text lines, so the check sees what
        // the paper would show instead of control codes.
        const QString printed =
            preview::renderText(
                preview::readEscPos(reports::buildZReportReceipt(report, heading()).bytes))
                .join('\n');
        QVERIFY2(printed.contains(QStringLiteral("K17.80")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("K43.30")), qPrintable(printed));
        const QString page = pdfText(reports::zReportPdf(report, heading()));
        QVERIFY2(page.contains(QStringLiteral("Returns 2, K17.80 In drawer K43.30")),
                 qPrintable(page));
    }

    // The printed bytes are the receipt printer's house style; the golden file was checked
    // by reading it back with the preview.
    void receiptBytesMatchTheGolden() {
        const BuiltReceipt receipt = reports::buildZReportReceipt(firstOfMay(), heading());
        QVERIFY(receipt.warnings.isEmpty());
        const QString goldenPath =
            qEnvironmentVariable("TALLIMO_TEST_DATA") + QStringLiteral("/z_report.escpos");
        // With this variable set, even to nothing, the file is written anew and then compared with
        // itself, so such a run proves nothing; look at the new file and run again without it. The
        // inner block matters: it closes out before the file is read below.
        if (qEnvironmentVariableIsSet("TALLIMO_WRITE_GOLDEN")) {
            QFile out(goldenPath);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(receipt.bytes);
        }
        QFile golden(goldenPath);
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(goldenPath));
        const QByteArray expected = golden.readAll();
        // QCOMPARE leaves the test on a mismatch, so the readable form has to be printed before
        // it.
        if (receipt.bytes != expected) {
            qWarning().noquote()
                << "Printed now:\n"
                << preview::renderText(preview::readEscPos(receipt.bytes)).join('\n');
        }
        QCOMPARE(receipt.bytes, expected);
    }

    // A sale keeps its lines as sold: after a price change its reprint, the day's report and
    // the sold-lines file still add up to the stored totals.
    void aPriceChangeLeavesTheSoldLinesAsSold() {
        // Price and tax are for one unit, and the fields go in as id, quantity, name, price, tax,
        // which differs from the order of the parameters.
        const auto sold = [](const char* id, const char* name, const char* quantity,
                             const char* price, const char* tax) {
            return OrderItem{QString::fromUtf8(id), QString::fromUtf8(quantity),
                             QString::fromUtf8(name), money(QString::fromUtf8(price)),
                             money(QString::fromUtf8(tax))};
        };
        // The stored totals follow from the lines: 2 x 25.50 plus 3 x (1.10 + 0.15) is 54.75, of
        // which 3 x 0.15 = 0.45 is tax, and 60 less 54.75 gives 5.25 back. Keep them in step when
        // a line is changed, as the checks below add the lines up again.
        const QList<OrderPtr> day{
            order(
                {"ORD-1",
                 "2024-05-01 09:00:00.000",
                 {sold("p1", "Bread", "2", "25.50", "0"), sold("p2", "Milk", "3", "1.10", "0.15")},
                 "54.75",
                 "0.45",
                 "60",
                 "5.25"}),
            order({"ORD-2",
                   "2024-05-01 10:00:00.000",
                   {sold("p1", "Bread", "1", "24.00", "0")},
                   "24",
                   "0",
                   "24",
                   "0"}),
        };
        // Today bread costs more and milk has a new name.
        const QList<ProductPtr> today{product("p1", "Bread", "40.00"),
                                      product("p2", "Fresh milk", "2.00")};

        const ZReport report = reports::buildZReport(QDate(2024, 5, 1), day, today, {});
        Money lines;
        for (const ZReportLine& line : report.products) {
            QVERIFY(!line.atTodaysPrice);
            lines += line.amount.value();
        }
        QCOMPARE(lines, report.gross);
        // Bread sold at two prices is one row: 2 x 25.50 plus 24.00 is 75.00. Milk is 3 x 1.25 and
        // keeps the name it was sold under.
        QCOMPARE(productLines(report), (QStringList{"Bread 3 K75.00", "Milk 3 K3.75"}));

        const QList<QStringList> rows = readCsv(reports::soldLinesCsv(day, today));
        QHash<QString, Money> byOrder;
        // Row 0 is the header. The columns used are order number (0), units (3), unit price (4),
        // unit tax (5) and the price note (7); for ORD-1 the sum is 51.00 + 3.75 = 54.75.
        for (const QStringList& row : rows.mid(1)) {
            QCOMPARE(row.at(7), QString());  // no line is at today's price
            byOrder[row.at(0)] += (money(row.at(4)) + money(row.at(5))) * row.at(3).toLongLong();
        }
        for (const OrderPtr& sale : day) {
            QCOMPARE(byOrder.value(sale->orderNo), sale->total);
        }

        const QStringList reprint = preview::renderText(preview::readEscPos(
            buildReceipt(*day.first(), StoreModel{}, UserModel{}, today, ReceiptKind::Copy).bytes));
        const QString paper = reprint.join('\n');
        QVERIFY2(paper.contains("K25.50") && paper.contains("K1.10") && paper.contains("Milk") &&
                     !paper.contains("K40.00") && !paper.contains("today's price"),
                 qPrintable(paper));

        // An older sale without its line values is shown at today's price, and says so.
        const QList<QStringList> old = readCsv(reports::soldLinesCsv(orders().mid(1, 1), today));
        QCOMPARE(old.at(1), (QStringList{"ORD-B", "p1", "Bread", "2", "40.00", "0.00", "0.00",
                                         "at today's price"}));
        const ZReport oldDay = reports::buildZReport(QDate(2024, 5, 1), orders(), today, {});
        QVERIFY(oldDay.products.first().atTodaysPrice);
        QCOMPARE(reports::zLineName(oldDay.products.first()),
                 QStringLiteral("Bread (at today's price)"));
    }

    void receiptSaysSoWhenACharacterCannotPrint() {
        ZReportHeading shop = heading();
        // A character the receipt cannot print becomes "?" in the bytes and is named once in the
        // warnings by its code, so the receipt is still built and the caller can tell the user.
        shop.printedBy = QStringLiteral("Mwila \u2603");
        const BuiltReceipt receipt = reports::buildZReportReceipt(firstOfMay(), shop);
        QCOMPARE(receipt.warnings.size(), 1);
        QVERIFY(receipt.warnings.first().contains(QStringLiteral("U+2603")));
        QVERIFY(receipt.bytes.contains("Printed by: Mwila ?"));
    }

    // Carts parked on earlier days and never paid are named on both printed forms.
    void bothFormsListCartsParkedBeforeTheDay() {
        ZReport report = firstOfMay();
        // Set by hand, as buildZReport gets no parked carts here. The time has milliseconds, but
        // both forms are expected to show it to the minute.
        report.parkedEarlier = {{QStringLiteral("2024-04-29 17:45:10.120"), money("28.36"),
                                 QStringLiteral("back after lunch")}};
        const QString printed =
            preview::renderText(
                preview::readEscPos(reports::buildZReportReceipt(report, heading()).bytes))
                .join('\n');
        for (const QString& expected :
             {QStringLiteral("Parked before this day: 1"), QStringLiteral("2024-04-29 17:45"),
              QStringLiteral("K28.36"), QStringLiteral("back after lunch")}) {
            QVERIFY2(printed.contains(expected), qPrintable(expected + " in:\n" + printed));
        }
        const QString page = pdfText(reports::zReportPdf(report, heading()));
        QVERIFY2(page.contains(QStringLiteral("Parked before this day 1")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("2024-04-29 17:45 back after lunch K28.36")),
                 qPrintable(page));
    }

    void a4PageShowsTheSameFigures() {
        REQUIRE_PROGRAM("pdftotext", "poppler-utils");
        const QString text = pdfText(reports::zReportPdf(firstOfMay(), heading()));
        QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
        // Each text joins neighbouring cells, such as name, units and amount, so a value in the
        // wrong row is found too. A missing text fails with the whole page in the message.
        for (const QString& expected :
             {QStringLiteral("Corner Shop"), QStringLiteral("End of Day Report"),
              QStringLiteral("Day 2024-05-01"), QStringLiteral("Sales 2"),
              QStringLiteral("Units sold 6"), QStringLiteral("Bread (at today's price) 2 K51.00"),
              QStringLiteral("Milk (at today's price) 3 K0.30"),
              QStringLiteral("Gross total K61.30"), QStringLiteral("VAT K0.30"),
              QStringLiteral("Change given K8.70"), QStringLiteral("In drawer K61.10"),
              QStringLiteral("Accepted short 1 sale, K0.20"), QStringLiteral("Not sent yet 1"),
              QStringLiteral("ORD-C K10.20"),
              QStringLiteral("Printed by Mary on 2024-05-02 00:05:00")}) {
            QVERIFY2(text.contains(expected),
                     qPrintable(expected + QStringLiteral(" in: ") + text));
        }
    }
};

QTEST_MAIN(TestZReport)
#include "test_z_report.moc"
