#include "reports/z_report_page.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <exception>

#include "controllers/registry.h"
#include "logging.h"
#include "platform/print_dialog_bridge.h"

namespace reports {
namespace {

// Lengths in points (1/72 inch) on an A4 portrait page.
constexpr qreal kPageWidth = 595.28;
constexpr qreal kPageHeight = 841.89;
constexpr qreal kMargin = 56.69;  // 20 mm
constexpr qreal kTextWidth = kPageWidth - 2 * kMargin;
const QColor kGrey(158, 158, 158);

QPageLayout a4(qreal marginMillimetres) {
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(marginMillimetres, marginMillimetres, marginMillimetres, marginMillimetres),
        QPageLayout::Millimeter);
}

QFont pageFont(int size, bool bold = false) {
    QFont font;
    font.setPixelSize(size);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

class ZPagePainter {
  public:
    ZPagePainter(QPagedPaintDevice& device, const ZReport& report, const ZReportHeading& heading)
        : device_(device), report_(report), heading_(heading), painter_(&device) {
        const qreal unit = device.logicalDpiX() / 72.0;
        painter_.scale(unit, unit);
        painter_.setRenderHint(QPainter::Antialiasing);
    }

    void paint() {
        centred(heading_.storeName, pageFont(20, true), Qt::black);
        centred(QStringLiteral("Phone: ") + heading_.storePhone, pageFont(9), kGrey);
        centred(QStringLiteral("Email: ") + heading_.storeEmail, pageFont(9), kGrey);
        rule();
        centred(QStringLiteral("End of Day Report"), pageFont(16, true), Qt::black);
        rule();
        figures(zReportSummary(report_));
        rule();

        columns({QStringLiteral("Product"), QStringLiteral("Qty"), QStringLiteral("Amount")},
                pageFont(10, true));
        for (const ZReportLine& sold : report_.products) {
            columns({sold.name, QString::number(sold.units),
                     sold.amount ? zAmount(*sold.amount) : QString()},
                    pageFont(10));
        }
        if (report_.products.isEmpty()) {
            columns({QStringLiteral("No sales"), QString(), QString()}, pageFont(10));
        }
        rule();
        figures(zReportTotals(report_));
        rule();
        columns(
            {QStringLiteral("Not sent yet"), QString::number(report_.notSent.size()), QString()},
            pageFont(10, true));
        for (const ZReportWaitingSale& waiting : report_.notSent) {
            columns({waiting.orderNo, QString(), zAmount(waiting.total)}, pageFont(10));
        }
        rule();
        left(QStringLiteral("Printed by %1 on %2").arg(heading_.printedBy, heading_.printedAt),
             pageFont(8), kGrey);
    }

  private:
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
        roomFor(13);
        y_ += 6;
        painter_.setPen(QPen(kGrey, 1));
        painter_.drawLine(QPointF(kMargin, y_), QPointF(kMargin + kTextWidth, y_));
        y_ += 7;
    }

    void figures(const QList<ZReportFigure>& rows) {
        for (const ZReportFigure& figure : rows) {
            const QFont font = pageFont(11, figure.emphasised);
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
    ZPagePainter(device, report, heading).paint();
}

QByteArray zReportPdf(const ZReport& report, const ZReportHeading& heading) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(a4(0));
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("End of Day Report"));
        writer.setCreator(QStringLiteral("Tallimo POS"));
        paintZReport(writer, report, heading);
    }
    return bytes;
}

QCoro::Task<> printZReportPage(ZReport report, ZReportHeading heading) {
    try {
        const QByteArray pdf = zReportPdf(report, heading);
        PrintJob job;
        job.name = QStringLiteral("End of day");
        job.proposedLayout = a4(20);
        job.documentBytes = [pdf](const QPageLayout&) { return QByteArray(pdf); };
        job.paint = [report, heading](QPagedPaintDevice& device) {
            paintZReport(device, report, heading);
        };
        co_await Registry::get<PrintDialogBridge>().showPrintDialog(std::move(job));
    } catch (const std::exception& error) {
        qCWarning(lcReport).noquote() << "End-of-day report failed:" << error.what();
    }
}

}  // namespace reports
