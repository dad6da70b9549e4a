/*
 * Lays out and paints the sales report: a heading, then a table that may run over several pages,
 * with a footer on each page. The same ReportPainter runs twice, first without a device to count
 * the pages and then on the real one, because the first footer already names the total. Both runs
 * must move y_ and page_ in exactly the same way, so painting code skips only the drawing when
 * there is no painter, never the movement. Column widths are measured from all rows before the
 * first one is painted.
 */
#include "reports/sales_report_layout.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <optional>

#include "history/history_texts.h"
#include "money/money_format.h"
#include "reports/a4_document.h"

namespace reports {
namespace {

// All lengths in points (1/72 inch) on an A4 portrait page.
using a4::kGrey;
using a4::kMargin;
using a4::kPageHeight;
using a4::kPageWidth;
using a4::kTextWidth;
constexpr qreal kCellInset = 5;
constexpr qreal kFooterGap = 6;

struct TableLayout {
    QList<qreal> columnWidths;
    qreal rowHeight = 0;
};

// `bold` rows (the header and the total row) are measured in the bold font they print in.
TableLayout layoutTable(const QList<QStringList>& bold, const QList<QStringList>& rows) {
    const QFontMetricsF headerMetrics(a4::font(10, true));
    const QFontMetricsF cellMetrics(a4::font(10));
    TableLayout table;
    qreal natural = 0;
    // The first bold row sets the number of columns; every other row needs at least as many cells,
    // since at() does not allow an index past the end.
    for (qsizetype column = 0; column < bold.first().size(); ++column) {
        qreal width = 0;
        for (const QStringList& row : bold) {
            width = std::max(width, headerMetrics.horizontalAdvance(row.at(column)));
        }
        for (const QStringList& row : rows) {
            width = std::max(width, cellMetrics.horizontalAdvance(row.at(column)));
        }
        // Room for the inset on both sides. It also keeps `natural` above zero for the division
        // below, even when all cells are empty.
        width += 2 * kCellInset;
        table.columnWidths.append(width);
        natural += width;
    }
    // Sized to content, then scaled in proportion to span the text width exactly.
    for (qreal& width : table.columnWidths) {
        // The text width is 595.28 - 2 * 56.69 = 481.90 points. If the natural widths add up to
        // 600, each column shrinks to about 0.8 of its size, and paintRow() shortens text that no
        // longer fits.
        width *= kTextWidth / natural;
    }
    table.rowHeight = std::max(headerMetrics.height(), cellMetrics.height()) + 2 * kCellInset;
    return table;
}

// Lays the report out page by page. Without a device it only counts the pages, so the
// footers can say "Page 2 of 3".
class ReportPainter {
  public:
    ReportPainter(QPagedPaintDevice* device, const SalesReport& report, int pages)
        : device_(device), report_(report), pages_(pages) {
        if (device_) {
            painter_.emplace(device_);
            a4::paintInPoints(*painter_, *device_);
        }
        // Needed in the counting run too, because bodyBottom() and with it every page break depend
        // on it.
        footerHeight_ = QFontMetricsF(a4::font(6)).height();
    }

    int page() const { return page_; }

    void paint() {
        paintHeading();
        const QStringList header = reportHeader();
        QList<QStringList> rows;
        rows.reserve(report_.sales.size());
        for (qsizetype i = 0; i < report_.sales.size(); ++i) {
            rows.append(reportRow(static_cast<int>(i + 1), *report_.sales.at(i)));
        }
        const QStringList totals = reportTotalRow(report_.sales);
        const TableLayout table = layoutTable({header, totals}, rows);
        // The two extra rows are the header and the totals.
        const qreal tableHeight = table.rowHeight * static_cast<qreal>(rows.size() + 2);
        const qreal pageRoom = bodyBottom() - kMargin;
        // A table that fits on a page of its own is kept whole; a longer one starts right
        // below the heading and flows over the following pages.
        if (tableHeight > bodyBottom() - y_ && tableHeight <= pageRoom) {
            nextPage();
        }
        // Keeps the header from standing alone at the foot of a page: there must be room for it
        // and one row. After the page change above, this normally finds a whole page free.
        if (bodyBottom() - y_ < 2 * table.rowHeight && !rows.isEmpty()) {
            nextPage();
        }
        paintTableHeader(header, table);
        for (const QStringList& row : rows) {
            // Checked before each row, so that no row runs into the footer. The header is repeated
            // on the new page to keep the columns named.
            if (y_ + table.rowHeight > bodyBottom()) {
                nextPage();
                paintTableHeader(header, table);
            }
            paintRow(row, table, a4::font(10), false);
        }
        // The totals may fall on a new page by themselves; they get the header there as well.
        if (y_ + table.rowHeight > bodyBottom()) {
            nextPage();
            paintTableHeader(header, table);
        }
        paintRow(totals, table, a4::font(10, true), false);
        // nextPage() paints the footer of the page being left, so the last page needs its own
        // here.
        paintFooter();
    }

  private:
    // The lowest point a row may reach. With a footer 8 points high it is 841.89 - 56.69 - 8 - 6 =
    // 771.20.
    qreal bodyBottom() const { return kPageHeight - kMargin - footerHeight_ - kFooterGap; }

    void nextPage() {
        // The footer comes first: it belongs to the current page and prints page_, so it must be
        // painted before the device moves on and the number rises.
        paintFooter();
        if (device_) {
            device_->newPage();
        }
        ++page_;
        y_ = kMargin;
    }

    void centred(const QString& text, const QFont& font, const QColor& color) {
        const qreal height = QFontMetricsF(font).height();
        if (painter_) {
            painter_->setFont(font);
            painter_->setPen(color);
            painter_->drawText(QRectF(kMargin, y_, kTextWidth, height),
                               Qt::AlignHCenter | Qt::AlignTop, text);
        }
        // Moves on in the counting run as well; otherwise the table would start higher there and
        // the page count could differ.
        y_ += height;
    }

    void rule() {
        y_ += 6;
        if (painter_) {
            painter_->setPen(QPen(kGrey, 1));
            painter_->drawLine(QPointF(kMargin, y_), QPointF(kMargin + kTextWidth, y_));
        }
        y_ += 7;
    }

    void paintHeading() {
        centred(report_.storeName, a4::font(20, true), Qt::black);
        y_ += 4;
        centred(QStringLiteral("Phone: ") + report_.storePhone, a4::font(9), kGrey);
        centred(QStringLiteral("Email: ") + report_.storeEmail, a4::font(9), kGrey);
        rule();
        centred(QStringLiteral("Sales Report"), a4::font(16, true), Qt::black);
        y_ += 2;
        centred(QStringLiteral("Date: ") + report_.rangeText, a4::font(8, true), Qt::black);
        rule();
        y_ += 4;
    }

    void paintTableHeader(const QStringList& header, const TableLayout& table) {
        paintRow(header, table, a4::font(10, true), true);
    }

    void paintRow(const QStringList& cells, const TableLayout& table, const QFont& font,
                  bool shaded) {
        // Takes the same step down as the end of the method, without the drawing.
        if (!painter_) {
            y_ += table.rowHeight;
            return;
        }
        QPainter& painter = *painter_;
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        qreal x = kMargin;
        for (qsizetype column = 0; column < cells.size(); ++column) {
            const QRectF cell(x, y_, table.columnWidths.at(column), table.rowHeight);
            // Filled before the border and the text are drawn, or it would cover them.
            if (shaded) {
                painter.fillRect(cell, kGrey);
            }
            painter.setPen(QPen(kGrey, 1));
            painter.drawRect(cell);
            const QRectF inner = cell.adjusted(kCellInset, kCellInset, -kCellInset, -kCellInset);
            // The border needs a grey pen and the text a black one, so the pen is set twice for
            // each cell.
            painter.setPen(Qt::black);
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop,
                             metrics.elidedText(cells.at(column), Qt::ElideRight, inner.width()));
            x += cell.width();
        }
        y_ += table.rowHeight;
    }

    void paintFooter() {
        // The counting run stops here, so its page total of 0 is never printed.
        if (!painter_) {
            return;
        }
        const QFont font = a4::font(6);
        painter_->setFont(font);
        painter_->setPen(kGrey);
        const QRectF footer(kMargin, kPageHeight - kMargin - footerHeight_, kTextWidth,
                            footerHeight_);
        painter_->drawText(footer, Qt::AlignLeft | Qt::AlignBottom,
                           QStringLiteral("Page %1 of %2").arg(page_).arg(pages_));
        painter_->drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                           QStringLiteral("Tallimo POS %1").arg(report_.year));
    }

    // Null in the counting run; painter_ is then empty too, and the methods test that before
    // drawing.
    QPagedPaintDevice* device_;
    const SalesReport& report_;
    int pages_;
    int page_ = 1;
    std::optional<QPainter> painter_;
    qreal footerHeight_ = 0;
    // The top edge of whatever comes next, in points from the top of the page; each painting step
    // moves it down.
    qreal y_ = kMargin;
};

}  // namespace

QStringList reportHeader() {
    return {QStringLiteral("SN"),    QStringLiteral("Order Number"), QStringLiteral("Items"),
            QStringLiteral("Total"), QStringLiteral("Tax"),          QStringLiteral("Cash"),
            QStringLiteral("Date")};
}

QStringList reportRow(int serial, const OrderModel& sale) {
    // Cuts the fraction of a second: "14:03:22.512" becomes "14:03:22". Text without a dot is
    // shown whole.
    const qsizetype fraction = sale.datetime.indexOf(QLatin1Char('.'));
    return {QString::number(serial),
            sale.orderNo,
            QString::number(history::itemsCount(sale)),
            money_format::display(sale.total),
            money_format::display(sale.tax),
            money_format::display(sale.cash),
            fraction < 0 ? sale.datetime : sale.datetime.left(fraction)};
}

QStringList reportTotalRow(const QList<OrderPtr>& sales) {
    qint64 units = 0;
    Money total;
    Money tax;
    Money cash;
    qsizetype count = 0;
    for (const OrderPtr& sale : sales) {
        if (!sale) {
            continue;
        }
        // Counted here rather than taken from the list's size, so that skipped null entries do not
        // show in "Total (3 sales)".
        ++count;
        units += history::itemsCount(*sale);
        total += sale->total;
        tax += sale->tax;
        cash += sale->cash;
    }
    // The empty first and last cells stand under the serial number and the date, keeping the seven
    // cells in line with reportHeader().
    return {QString(),
            QStringLiteral("Total (%1 %2)")
                .arg(count)
                .arg(count == 1 ? QStringLiteral("sale") : QStringLiteral("sales")),
            QString::number(units),
            money_format::display(total),
            money_format::display(tax),
            money_format::display(cash),
            QString()};
}

int salesReportPages(const SalesReport& report) {
    // A full run of the layout without a device; the page it ends on is the number of pages.
    ReportPainter counter(nullptr, report, 0);
    counter.paint();
    return counter.page();
}

void paintSalesReport(QPagedPaintDevice& device, const SalesReport& report) {
    // The painter is a temporary that ends with this statement, so painting on the device is
    // finished before the caller goes on to complete the document.
    ReportPainter(&device, report, salesReportPages(report)).paint();
}

}  // namespace reports
