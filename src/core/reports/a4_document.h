#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;

// The owner's A4 reports (the sales report, the end-of-day report): one way to make their
// PDF and to hand them to the system print dialog. `paint` draws the whole document on a
// device set to A4 portrait without margins of its own; it draws its own margins.
class PrintDialogBridge;

namespace a4 {

using Painter = std::function<void(QPagedPaintDevice&)>;

// Lengths in points (1/72 inch) on the A4 portrait page, with its 20 mm margins.
constexpr qreal kPageWidth = 595.28;
constexpr qreal kPageHeight = 841.89;
constexpr qreal kMargin = 56.69;
constexpr qreal kTextWidth = kPageWidth - 2 * kMargin;
inline const QColor kGrey{158, 158, 158};

// Makes `painter` on `device` draw in points, antialiased.
void paintInPoints(QPainter& painter, const QPagedPaintDevice& device);
// A font `size` pixels high on a painter drawing in points, without hinting so that its
// metrics match the page.
QFont font(int size, bool bold = false);

// A4 portrait with `marginMillimetres` on every side.
QPageLayout pageLayout(qreal marginMillimetres);

// The document as a PDF at 300 dpi, titled `title`, made by "Tallimo POS".
QByteArray pdf(const QString& title, const Painter& paint);

// Hands `pdf` (made by pdf() from `paint`) to the system print dialog `dialog` as job `jobName`
// with A4 and 20 mm margins proposed; a printer is painted by `paint`. Finishes when the dialog
// closes.
QCoro::Task<> showPrintDialog(PrintDialogBridge& dialog, QString jobName, QByteArray pdf,
                              Painter paint);

}  // namespace a4
