/*
 * Gives the A4 reports their shared page set-up and turns a paint function into either PDF bytes
 * or a print job. The same paint function serves both: pdf() runs it on a PDF writer, and the
 * print job carries it along for a printer.
 */
#include "reports/a4_document.h"

#include <QBuffer>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include "platform/print_dialog_bridge.h"

namespace a4 {

QPageLayout pageLayout(qreal marginMillimetres) {
    return QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(marginMillimetres, marginMillimetres, marginMillimetres, marginMillimetres),
        QPageLayout::Millimeter);
}

void paintInPoints(QPainter& painter, const QPagedPaintDevice& device) {
    // At 300 dpi the factor is 300 / 72 = 4.17, so the page width of 595.28 points covers about
    // 2480 device pixels.
    const qreal unit = device.logicalDpiX() / 72.0;
    painter.scale(unit, unit);
    painter.setRenderHint(QPainter::Antialiasing);
}

QFont font(int size, bool bold) {
    QFont font;
    // Pixels, not points: the painter is already scaled, so one pixel here is one point on the
    // page.
    font.setPixelSize(size);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QByteArray pdf(const QString& title, const Painter& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer completes the PDF when it is destroyed, so this block must end before `bytes`
        // is returned.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout(0));
        writer.setResolution(300);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tallimo POS"));
        paint(writer);
    }
    return bytes;
}

QCoro::Task<> showPrintDialog(PrintDialogBridge& dialog, QString jobName, QByteArray pdf,
                              Painter paint) {
    PrintJob job;
    job.name = std::move(jobName);
    job.proposedLayout = pageLayout(20);
    // The whole document exists before the dialog shows; every request gets these bytes.
    job.documentBytes = [pdf](const QPageLayout&) { return QByteArray(pdf); };
    job.paint = std::move(paint);
    co_await dialog.showPrintDialog(std::move(job));
}

}  // namespace a4
