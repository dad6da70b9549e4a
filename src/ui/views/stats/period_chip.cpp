/*
 * Paints a pill-shaped button whose selected look is fixed at construction; clicks are left to
 * QAbstractButton.
 */
#include "views/stats/period_chip.h"

#include <QPainter>

#include "styles/colors.h"

PeriodChip::PeriodChip(const QString& label, const QString& key, bool selected, QWidget* parent)
    : QAbstractButton(parent), key_(key), selected_(selected) {
    setText(label);
    setCursor(Qt::PointingHandCursor);
}

QSize PeriodChip::sizeHint() const {
    // Leaves 16 px at each side and 8 above and below: a text 50 px wide gives a chip of 82.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 32, metrics.height() + 16};
}

void PeriodChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(selected_ ? Qt::NoPen : QPen(QColor(0xE0, 0xE0, 0xE0)));
    painter.setBrush(selected_ ? AppPalette::primary() : QColor(Qt::white));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(selected_ ? Qt::white : Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, text());
}
