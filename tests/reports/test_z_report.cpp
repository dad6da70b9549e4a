#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "printing/preview/escpos_document.h"
#include "report_fixture.h"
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

ZReportHeading heading() {
    return {QStringLiteral("Corner Shop"), QStringLiteral("0977"),
            QStringLiteral("shop@example.com"), QStringLiteral("Mary"),
            QStringLiteral("2024-05-02 00:05:00")};
}

ZReport firstOfMay() {
    return reports::buildZReport(QDate(2024, 5, 1), orders(), products(),
                                 {QStringLiteral("ORD-C"), QStringLiteral("ORD-D")});
}

QString pdfText(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("z.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    file.write(pdf);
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

        QTest::newRow("no sales") << QDate(2024, 5, 4) << QStringList{"ORD-E"} << 0 << qint64(0)
                                  << QStringList{"0", "0", "0", "0", "0"} << "-"
                                  << "-" << QStringList{} << QStringList{};
        QTest::newRow("one sale") << QDate(2024, 5, 3) << QStringList{} << 1 << qint64(1)
                                  << QStringList{"25.5", "0", "25.5", "0", "25.5"} << "12:00:00"
                                  << "12:00:00" << QStringList{"Bread 1 K25.50"} << QStringList{};
        // Only the sales from 00:00 to the last microsecond before the next 00:00 count;
        // amounts add up exactly (0.1 + 0.2 of tax is 0.3), and a change a little short
        // leaves the drawer holding the total.
        QTest::newRow("sales across midnight")
            << QDate(2024, 5, 1) << QStringList{} << 2 << qint64(6)
            << QStringList{"61.3", "0.3", "70", "8.7", "61.3"} << "00:00:00"
            << "23:59:59" << QStringList{"Bread 2 K51.00", "Milk 3 K0.30", "p9 1 "}
            << QStringList{};
        QTest::newRow("a waiting sale")
            << QDate(2024, 5, 1) << QStringList{"ORD-C", "ORD-D"} << 2 << qint64(6)
            << QStringList{"61.3", "0.3", "70", "8.7", "61.3"} << "00:00:00"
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
        QCOMPARE(reports::zTime(report.firstSale), first);
        QCOMPARE(reports::zTime(report.lastSale), last);
        QCOMPARE(productLines(report), products);
        QCOMPARE(waitingLines(report), notSent);
        // The order whose date does not read is named, whatever the day.
        QVERIFY2(report.warnings.filter(QStringLiteral("ORD-X")).size() == 1,
                 qPrintable(report.warnings.join('\n')));
    }

    // The printed bytes are the receipt printer's house style; the golden file was checked
    // by reading it back with the preview.
    void receiptBytesMatchTheGolden() {
        const BuiltReceipt receipt = reports::buildZReportReceipt(firstOfMay(), heading());
        QVERIFY(receipt.warnings.isEmpty());
        const QString goldenPath =
            qEnvironmentVariable("TALLIMO_TEST_DATA") + QStringLiteral("/z_report.escpos");
        if (qEnvironmentVariableIsSet("TALLIMO_WRITE_GOLDEN")) {
            QFile out(goldenPath);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(receipt.bytes);
        }
        QFile golden(goldenPath);
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(goldenPath));
        const QByteArray expected = golden.readAll();
        if (receipt.bytes != expected) {
            qWarning().noquote()
                << "Printed now:\n"
                << preview::renderText(preview::readEscPos(receipt.bytes)).join('\n');
        }
        QCOMPARE(receipt.bytes, expected);
    }

    void receiptSaysSoWhenACharacterCannotPrint() {
        ZReportHeading shop = heading();
        shop.printedBy = QStringLiteral("Mwila \u2603");
        const BuiltReceipt receipt = reports::buildZReportReceipt(firstOfMay(), shop);
        QCOMPARE(receipt.warnings.size(), 1);
        QVERIFY(receipt.warnings.first().contains(QStringLiteral("U+2603")));
        QVERIFY(receipt.bytes.contains("Printed by: Mwila ?"));
    }

    void a4PageShowsTheSameFigures() {
        REQUIRE_PROGRAM("pdftotext", "poppler-utils");
        const QString text = pdfText(reports::zReportPdf(firstOfMay(), heading()));
        QVERIFY2(!text.isEmpty(), "pdftotext gave nothing");
        for (const QString& expected :
             {QStringLiteral("Corner Shop"), QStringLiteral("End of Day Report"),
              QStringLiteral("Day 2024-05-01"), QStringLiteral("Sales 2"),
              QStringLiteral("Units sold 6"), QStringLiteral("Bread 2 K51.00"),
              QStringLiteral("Milk 3 K0.30"), QStringLiteral("Gross total K61.30"),
              QStringLiteral("VAT K0.30"), QStringLiteral("Change given K8.70"),
              QStringLiteral("In drawer K61.30"), QStringLiteral("Not sent yet 1"),
              QStringLiteral("ORD-C K10.20"),
              QStringLiteral("Printed by Mary on 2024-05-02 00:05:00")}) {
            QVERIFY2(text.contains(expected),
                     qPrintable(expected + QStringLiteral(" in: ") + text));
        }
    }
};

QTEST_MAIN(TestZReport)
#include "test_z_report.moc"
