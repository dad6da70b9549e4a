/*
 * Draws a small turned text box over a chart. The text must be set before showAbove() is called,
 * because the box has no stored size: it is measured from the text each time its bounds are
 * needed, for placing as well as for painting.
 */
#include "bar_tooltip_item.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

BarTooltipItem::BarTooltipItem(QGraphicsItem* parent) : QGraphicsItem(parent) {
    // In front of the bars and dots, which have a z value of 10.
    setZValue(100);
    setRotation(kRotation);
    hide();
}

void BarTooltipItem::setText(const QString& text) {
    // The bounds follow from the text, so the scene must hear of the change before it happens.
    prepareGeometryChange();
    text_ = text;
}

QRectF BarTooltipItem::textRect() const {
    const QFontMetricsF metrics(font_);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, kMaxWidth - 2 * kPadding, 1000),
                                               Qt::AlignCenter | Qt::TextWordWrap, text_);
    // Only the size is kept, since centring puts the measured text somewhere inside the 1000 px
    // high layout area.
    return QRectF(0, 0, bounds.width(), bounds.height());
}

QRectF BarTooltipItem::boundingRect() const {
    const QRectF inner = textRect();
    const qreal width = inner.width() + 2 * kPadding;
    const qreal height = inner.height() + 2 * kPadding;
    // The item's origin is the bottom centre, which is also the point it turns about.
    return QRectF(-width / 2, -height, width, height);
}

void BarTooltipItem::showAbove(const QPointF& barTop, const QRectF& visible) {
    setPos(barTop.x(), barTop.y() - kGapAboveBar);
    // The upright rectangle around the turned box, so the corners that the rotation swings out
    // count too.
    const QRectF shown = mapRectToParent(boundingRect());
    QPointF shift;
    if (shown.top() < visible.top()) {
        shift.ry() = visible.top() - shown.top();
    }
    if (shown.left() < visible.left()) {
        shift.rx() = visible.left() - shown.left();
    } else if (shown.right() > visible.right()) {
        // Moves left, but not past the left edge: 50 px too far right with 20 px free on the left
        // gives max(-20, -50) = -20.
        shift.rx() = std::max(visible.left() - shown.left(), visible.right() - shown.right());
    }
    setPos(pos() + shift);
    show();
}

void BarTooltipItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF box = boundingRect();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 138));  // black at 54 %
    painter->drawRoundedRect(box, 8, 8);
    painter->setPen(Qt::white);
    painter->setFont(font_);
    painter->drawText(box.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                      Qt::AlignCenter | Qt::TextWordWrap, text_);
}
