/*
 * Checks the sales history PDF by what a reader would see in it. Orders made by sale() go through
 * generateSalesHistoryPdf(), which leaves a print job in the fake dialog bridge; the job's bytes
 * are turned into text by pdftotext and compared line by line. init() puts a store in a registry
 * scope of its own and sets a fixed clock, so the tests share no jobs. Two tests also paint the
 * job, one onto a QPrinter and one through the real system dialog.
 */
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "fake_print_dialog_bridge.h"
#include "helpers/pdf_gen_code.h"
#include "money_testing.h"
#include "platform/clock.h"
#include "qt_print_dialog_bridge.h"
#include "required_program.h"

namespace {
// Order numbers are padded to five digits, so sale(7, ...) is ORD-00007. Each line has quantity 3,
// so two lines are expected as 6 in the Items column. The milliseconds in the date are expected to
// be missing from the report.
OrderPtr sale(int n, double total, double cash, int lines = 1) {
    auto model = std::make_shared<OrderModel>();
    model->orderNo = QStringLiteral("ORD-%1").arg(n, 5, 10, QLatin1Char('0'));
    model->total = kwacha(total);
    model->cash = kwacha(cash);
    model->datetime = QStringLiteral("2025-05-01 13:45:12.123");
    for (int i = 0; i < lines; ++i)
        model->products.append({QStringLiteral("p%1").arg(i), QStringLiteral("3")});
    return model;
}

// The report's text, one entry per page.
QStringList pagesOf(const QByteArray& pdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    // Closed before the other process opens the file, so that no bytes are still in the write
    // buffer.
    file.close();
    QProcess pdftotext;
    // -layout keeps the cells of a table row on one text line, and the final "-" sends the text to
    // standard output.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // A failed or slow run gives an empty list, so a page count check on the result fails.
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    QStringList pages =
        QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so "A\fB\f" splits into "A", "B" and an empty
    // entry that is not a page.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Runs of spaces shrink to one and blank lines go, so the tests do not depend on column widths,
// and last() is the lowest printed line.
QStringList simplifiedLines(const QString& page) {
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.simplified();
    return lines;
}

const QString kHeaderRow = QStringLiteral("SN Order Number Items Total Tax Cash Date");
// The year agrees with the one init() sets on the fake clock.
QString footer(int page, int pages) {
    return QStringLiteral("Page %1 of %2 Tallimo POS 2025").arg(page).arg(pages);
}
const QString kFooter = footer(1, 1);
}  // namespace

class TestSalesReport : public QObject {
    Q_OBJECT
    std::unique_ptr<Registry::Scope> scope_;
    // Not an owner: it points at the object in bridge_, and init() sets both anew before each
    // test.
    FakePrintDialogBridge* dialog_ = nullptr;
    std::unique_ptr<FakeClock> clock_;
    std::unique_ptr<FakePrintDialogBridge> bridge_;

    // The period is passed as finished text; it is not worked out from the dates of the sales.
    void printReport(QList<OrderPtr> sales) {
        generateSalesHistoryPdf(std::move(sales), QStringLiteral("from May 1 to May 31, 2025"),
                                *clock_, *dialog_);
    }
    QByteArray reportOf(QList<OrderPtr> sales) {
        printReport(std::move(sales));
        if (dialog_->jobs.isEmpty())
            return {};
        // Takes the job out of the list, so a second report in one test would not find the first.
        // Without a job the result is empty bytes.
        return dialog_->jobs.takeLast().documentBytes(QPageLayout());
    }

  private Q_SLOTS:
    void init() {
        REQUIRE_PROGRAM("pdftotext", "poppler-utils");  // reads the reports' pages
        scope_ = std::make_unique<Registry::Scope>();
        Registry& registry = scope_->registry();
        auto store = std::make_shared<StoreModel>();
        store->name = QStringLiteral("Lusaka Corner Shop");
        store->phone = QStringLiteral("+260 97 1234567");
        store->email = QStringLiteral("shop@example.com");
        // The name, phone and email set here are the lines expected at the top of the report.
        registry.put(std::make_shared<StoreController>()).store.set(store);
        clock_ = std::make_unique<FakeClock>(QDateTime(QDate(2025, 3, 2), QTime(9, 0)));
        bridge_ = std::make_unique<FakePrintDialogBridge>();
        dialog_ = bridge_.get();
    }
    void cleanup() {
        scope_.reset();
        bridge_.reset();
    }

    void handsAnA4DocumentToThePrintDialog() {
        printReport({sale(1, 25, 50)});
        QCOMPARE(dialog_->jobs.size(), 1);
        const PrintJob& job = dialog_->jobs.first();
        QCOMPARE(job.name, QStringLiteral("Document"));
        QCOMPARE(job.proposedLayout.pageSize().id(), QPageSize::A4);
        QCOMPARE(job.proposedLayout.orientation(), QPageLayout::Portrait);
        QCOMPARE(job.proposedLayout.margins(QPageLayout::Millimeter), QMarginsF(20, 20, 20, 20));
        const QByteArray a4 = job.documentBytes(job.proposedLayout);
        // Also keeps the comparison below from passing on two empty results.
        QVERIFY(a4.startsWith("%PDF"));
        // Whatever format the dialog asks for, it gets the same A4 document.
        QCOMPARE(job.documentBytes(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                               QMarginsF())),
                 a4);
    }

    // The print dialog prints by painting the same pages onto the chosen printer.
    void paintsTheSameReportOntoAPrinter() {
        printReport({sale(7, 25, 50)});
        QCOMPARE(dialog_->jobs.size(), 1);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
        // With full page mode and no printer margins, painting starts at the paper's edge, so the
        // printer adds no margins to those of the report.
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        // The job stays in the list, because its own document is needed below for comparison.
        dialog_->jobs.first().paint(printer);
        QFile printed(printer.outputFileName());
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QStringList pages = pagesOf(printed.readAll());
        QCOMPARE(pages.size(), 1);
        // Compares the text and not the bytes, since the two PDF files are written separately.
        QCOMPARE(simplifiedLines(pages.first()),
                 simplifiedLines(pagesOf(dialog_->jobs.first().documentBytes({})).first()));
    }

    // Printing from the system dialog (here to a PDF file) paints the report onto the
    // chosen output once the dialog has closed, and the hand-over then finishes.
    void theSystemDialogPrintsTheReport() {
        printReport({sale(3, 25, 50)});
        QCOMPARE(dialog_->jobs.size(), 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        bool finished = false;
        QtPrintDialogBridge bridge;
        // The lambda needs a name that outlives the task: a coroutine reads its captures from the
        // lambda object, which would be gone after the call if it were a temporary.
        const auto print = [&]() -> QCoro::Task<> {
            co_await bridge.showPrintDialog(dialog_->jobs.takeFirst());
            finished = true;
        };
        // The task starts running at the call and suspends while the dialog is open, so the test
        // can go on to operate it.
        const QCoro::Task<> printing = print();
        QPrintDialog* shown = nullptr;
        // Looks again while the event loop runs, until the dialog is visible; the assignment
        // inside the condition keeps the pointer that was found.
        QTRY_VERIFY((shown = [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QPrintDialog*>(widget); found && found->isVisible())
                    return found;
            // The cast gives both returns the same type, which the lambda's deduced return type
            // requires.
            return static_cast<QPrintDialog*>(nullptr);
        }()));
        // The field belongs to Qt's own dialog and is reached by its object name. If Qt names it
        // otherwise, the check below stops the test before a null pointer is used.
        auto* file = shown->findChild<QLineEdit*>(QStringLiteral("filename"));
        QVERIFY(file);
        if (!file->isEnabled())
            QSKIP("a system printer is the default here; not printing to it");
        file->setText(path);
        shown->accept();
        // The file is read only after the hand-over has finished, when the report has been
        // painted.
        QTRY_VERIFY(finished);
        QFile printed(path);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QStringList pages = pagesOf(printed.readAll());
        QCOMPARE(pages.size(), 1);
        QVERIFY(
            simplifiedLines(pages.first())
                .contains(QStringLiteral("1 ORD-00003 3 K25.00 K0.00 K50.00 2025-05-01 13:45:12")));
    }

    void headingTableAndFooter() {
        const QStringList pages = pagesOf(reportOf({sale(1, 25, 50, 2), sale(2, 12.5, 20)}));
        QCOMPARE(pages.size(), 1);
        const QStringList lines = simplifiedLines(pages.first());
        // The totals add up both rows: 6 + 3 items, 25 + 12.50 = 37.50 and 50 + 20 = 70. Comparing
        // the whole list also catches extra or reordered lines.
        const QStringList expected{
            QStringLiteral("Lusaka Corner Shop"),
            QStringLiteral("Phone: +260 97 1234567"),
            QStringLiteral("Email: shop@example.com"),
            QStringLiteral("Sales Report"),
            QStringLiteral("Date: from May 1 to May 31, 2025"),
            kHeaderRow,
            QStringLiteral("1 ORD-00001 6 K25.00 K0.00 K50.00 2025-05-01 13:45:12"),
            QStringLiteral("2 ORD-00002 3 K12.50 K0.00 K20.00 2025-05-01 13:45:12"),
            QStringLiteral("Total (2 sales) 9 K37.50 K0.00 K70.00"),
            kFooter};
        QCOMPARE(lines, expected);
    }

    void emptyListGivesTheHeaderRowOnOnePage() {
        const QStringList pages = pagesOf(reportOf({}));
        QCOMPARE(pages.size(), 1);
        const QStringList lines = simplifiedLines(pages.first());
        QVERIFY(lines.contains(kHeaderRow));
        QCOMPARE(lines.last(), kFooter);
        // Counted from the end: footer, total row, then the header row directly above it.
        QCOMPARE(lines.indexOf(kHeaderRow), lines.size() - 3);  // no data rows
        QCOMPARE(lines.at(lines.size() - 2), QStringLiteral("Total (0 sales) 0 K0.00 K0.00 K0.00"));
    }

    // A table that fits on a page of its own is not split: it starts on the second page.
    void aTableThatFitsAPageIsKeptWhole() {
        QList<OrderPtr> sales;
        for (int i = 1; i <= 30; ++i)
            sales.append(sale(i, 10, 10));
        const QStringList pages = pagesOf(reportOf(sales));
        QCOMPARE(pages.size(), 2);
        QVERIFY(!pages.at(0).contains(QStringLiteral("Order Number")));
        QVERIFY(pages.at(0).contains(QStringLiteral("Sales Report")));
        // All 30 rows are on the second page, so the first holds the heading and no part of the
        // table.
        QCOMPARE(pages.at(1).count(QStringLiteral("ORD-")), 30);
        QCOMPARE(simplifiedLines(pages.at(0)).last(), footer(1, 2));
        QCOMPARE(simplifiedLines(pages.at(1)).last(), footer(2, 2));
    }

    // A long table flows over pages, its header row on each, every sale exactly once.
    void longTableFlowsOverPages() {
        QList<OrderPtr> sales;
        for (int i = 1; i <= 300; ++i)
            sales.append(sale(i, 25, 50));
        const QByteArray pdf = reportOf(sales);
        // Setting the variable to a path keeps a copy of the PDF to look at; the test's result
        // does not depend on it.
        if (const QByteArray keep = qgetenv("TALLIMO_KEEP_REPORT"); !keep.isEmpty()) {
            QFile out(QString::fromLocal8Bit(keep));
            if (out.open(QIODevice::WriteOnly))
                out.write(pdf);
        }
        const QStringList pages = pagesOf(pdf);
        // A lower bound only, so small changes in row height do not fail the test: 300 rows on 8
        // pages is 37.5 a page.
        QVERIFY2(pages.size() >= 8, qPrintable(QString::number(pages.size())));
        QString all;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QStringList lines = simplifiedLines(pages.at(i));
            QVERIFY(lines.contains(kHeaderRow));
            QCOMPARE(lines.last(), footer(int(i + 1), int(pages.size())));
            all += pages.at(i);
        }
        QVERIFY(
            simplifiedLines(pages.first())
                .contains(QStringLiteral("1 ORD-00001 3 K25.00 K0.00 K50.00 2025-05-01 13:45:12")));
        // The grand total closes the last page's table.
        const QStringList last = simplifiedLines(pages.last());
        // 300 sales of 3 items, K25 and K50 each give 900, K7,500 and K15,000, which also
        // exercises the thousands separator.
        QCOMPARE(last.at(last.size() - 2),
                 QStringLiteral("Total (300 sales) 900 K7,500.00 K0.00 K15,000.00"));
        // The fixed five digits keep one number from matching inside another: ORD-00030 is not
        // part of ORD-00300.
        for (int i = 1; i <= 300; ++i)
            QCOMPARE(all.count(QStringLiteral("ORD-%1").arg(i, 5, 10, QLatin1Char('0'))), 1);
    }
};

// Runs with a QApplication, which the print dialog and the search through the top-level widgets
// need.
QTEST_MAIN(TestSalesReport)
#include "test_sales_report.moc"
