/*
 * Paints the end-of-day report onto A4 pages and offers it as PDF bytes or through the system
 * print dialog. A painter object walks down the page with one running position: each drawing
 * helper first makes sure its row fits, starting a new page if not, then draws and moves the
 * position on. The PDF and the dialog's paint callback both go through paintZReport, so their
 * layout stays the same. The texts come from the shared row functions of the report.
 */
#include "reports/z_report_page.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <exception>

#include "logging.h"
#include "reports/a4_document.h"

namespace reports {
namespace {

using a4::kGrey;
using a4::kMargin;
using a4::kPageHeight;
using a4::kTextWidth;

// Paints one report in a single pass and is used once. It keeps references to the device, report
// and heading, which must outlive it. The device must be declared before the painter, as members
// are initialised in that order.
class ZPagePainter {
  public:
    ZPagePainter(QPagedPaintDevice& device, const ZReport& report, const ZReportHeading& heading)
        : device_(device), report_(report), heading_(heading), painter_(&device) {
        a4::paintInPoints(painter_, device);
    }

    // Draws the blocks from top to bottom, with a rule after each. The order of the calls is the
    // order on paper, because the helpers share the running position.
    void paint() {
        centred(heading_.storeName, a4::font(20, true), Qt::black);
        centred(QStringLiteral("Phone: ") + heading_.storePhone, a4::font(9), kGrey);
        centred(QStringLiteral("Email: ") + heading_.storeEmail, a4::font(9), kGrey);
        rule();
        centred(QStringLiteral("End of Day Report"), a4::font(16, true), Qt::black);
        rule();
        figures(zReportSummary(report_));
        rule();

        // Drawn once, so a products table that runs on to another page continues there without
        // column headings.
        columns({QStringLiteral("Product"), QStringLiteral("Qty"), QStringLiteral("Amount")},
                a4::font(10, true));
        for (const ZReportLine& sold : report_.products) {
            // An unknown amount is left blank, which keeps it apart from a real zero.
            columns({zLineName(sold), QString::number(sold.units),
                     sold.amount ? zAmount(*sold.amount) : QString()},
                    a4::font(10));
        }
        if (report_.products.isEmpty()) {
            columns({QStringLiteral("No sales"), QString(), QString()}, a4::font(10));
        }
        rule();
        figures(zReportTotals(report_));
        rule();
        figures(zReportTenders(report_));
        rule();
        // The rule belongs to the block and is skipped with it; otherwise a day without shifts
        // would show two rules in a row.
        if (!report_.shifts.isEmpty()) {
            figures(zReportShifts(report_));
            rule();
        }
        columns(
            {QStringLiteral("Not sent yet"), QString::number(report_.notSent.size()), QString()},
            a4::font(10, true));
        for (const ZReportWaitingSale& waiting : report_.notSent) {
            columns({waiting.orderNo, QString(), zAmount(waiting.total)}, a4::font(10));
        }
        rule();
        if (!report_.parkedEarlier.isEmpty()) {
            columns({QStringLiteral("Parked before this day"),
                     QString::number(report_.parkedEarlier.size()), QString()},
                    a4::font(10, true));
            for (const ZReportParkedCart& parked : report_.parkedEarlier) {
                // The first 16 characters keep the date-time to the minute: "2024-05-01 08:15:02"
                // becomes "2024-05-01 08:15".
                columns({parked.parkedAt.left(16) + QStringLiteral("  ") + parked.note, QString(),
                         zAmount(parked.total)},
                        a4::font(10));
            }
            rule();
        }
        left(QStringLiteral("Printed by %1 on %2").arg(heading_.printedBy, heading_.printedAt),
             a4::font(8), kGrey);
    }

  private:
    // Must run before a helper reads the running position, since a page break sets it back to the
    // top margin. A row that ends exactly on the bottom margin still fits.
    void roomFor(qreal height) {
        if (y_ + height > kPageHeight - kMargin) {
            device_.newPage();
            y_ = kMargin;
        }
    }

    void centred(const QString& text, const QFont& font, const QColor& color) {
        const qreal height = QFontMetricsF(font).height();
        roomFor(height);
        painter_.setFont(font);
        painter_.setPen(color);
        painter_.drawText(QRectF(kMargin, y_, kTextWidth, height), Qt::AlignHCenter | Qt::AlignTop,
                          text);
        y_ += height + 2;
    }

    void left(const QString& text, const QFont& font, const QColor& color) {
        const qreal height = QFontMetricsF(font).height();
        roomFor(height);
        painter_.setFont(font);
        painter_.setPen(color);
        painter_.drawText(QRectF(kMargin, y_, kTextWidth, height), Qt::AlignLeft | Qt::AlignTop,
                          text);
        y_ += height + 2;
    }

    void rule() {
        // The 13 are the 6 above the line and the 7 below it, so a rule stays on one page with its
        // spacing: starting at 100, the line is drawn at 106 and the next row starts at 113.
        roomFor(13);
        y_ += 6;
        painter_.setPen(QPen(kGrey, 1));
        painter_.drawLine(QPointF(kMargin, y_), QPointF(kMargin + kTextWidth, y_));
        y_ += 7;
    }

    // Label and value share one band, drawn from its opposite edges. Room is checked per row, so a
    // block may break between two figures but not inside one.
    void figures(const QList<ZReportFigure>& rows) {
        for (const ZReportFigure& figure : rows) {
            const QFont font = a4::font(11, figure.emphasised);
            const qreal height = QFontMetricsF(font).height();
            roomFor(height);
            painter_.setFont(font);
            painter_.setPen(Qt::black);
            const QRectF band(kMargin, y_, kTextWidth, height);
            painter_.drawText(band, Qt::AlignLeft | Qt::AlignTop, figure.label);
            painter_.drawText(band, Qt::AlignRight | Qt::AlignTop, figure.value);
            y_ += height + 3;
        }
    }

    // Product, quantity and amount: the name takes what the two numbers leave.
    void columns(const QStringList& cells, const QFont& font) {
        // Expects three cells; callers pass an empty string for a blank one. A long name is cut
        // with an ellipsis and ends 8 short of the quantity column, so that it does not run into
        // the number.
        const QFontMetricsF metrics(font);
        const qreal height = metrics.height();
        roomFor(height);
        painter_.setFont(font);
        painter_.setPen(Qt::black);
        constexpr qreal kNumberWidth = 90;
        const QRectF name(kMargin, y_, kTextWidth - 2 * kNumberWidth, height);
        const QRectF quantity(name.right(), y_, kNumberWidth, height);
        const QRectF amount(quantity.right(), y_, kNumberWidth, height);
        painter_.drawText(name, Qt::AlignLeft | Qt::AlignTop,
                          metrics.elidedText(cells.at(0), Qt::ElideRight, name.width() - 8));
        painter_.drawText(quantity, Qt::AlignRight | Qt::AlignTop, cells.at(1));
        painter_.drawText(amount, Qt::AlignRight | Qt::AlignTop, cells.at(2));
        y_ += height + 3;
    }

    QPagedPaintDevice& device_;
    const ZReport& report_;
    const ZReportHeading& heading_;
    QPainter painter_;
    qreal y_ = kMargin;
};

}  // namespace

void paintZReport(QPagedPaintDevice& device, const ZReport& report, const ZReportHeading& heading) {
    // The painter object lasts for this statement only, so painting on the device has ended when
    // the function returns.
    ZPagePainter(device, report, heading).paint();
}

QByteArray zReportPdf(const ZReport& report, const ZReportHeading& heading) {
    return a4::pdf(QStringLiteral("End of Day Report"),
                   [&](QPagedPaintDevice& device) { paintZReport(device, report, heading); });
}

// The report and heading are taken by value because the coroutine outlives the call that starts
// it. The dialog is a reference and must stay alive until the task finishes.
QCoro::Task<> printZReportPage(PrintDialogBridge& dialog, ZReport report, ZReportHeading heading) {
    try {
        QByteArray pdf = zReportPdf(report, heading);
        // Copies both values, so the callback stays valid independently of this coroutine's own
        // variables.
        a4::Painter paint = [report, heading](QPagedPaintDevice& device) {
            paintZReport(device, report, heading);
        };
        QString jobName = QStringLiteral("End of day");
        co_await a4::showPrintDialog(dialog, std::move(jobName), std::move(pdf), std::move(paint));
    } catch (const std::exception& error) {
        qCWarning(lcReport).noquote() << "End-of-day report failed:" << error.what();
    }
}

}  // namespace reports
