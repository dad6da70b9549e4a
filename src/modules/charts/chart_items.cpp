/*
 * Supplies the touchable bars and dots of the sales charts, which pass pointer events on to a
 * callback. A bar lies where its path puts it, while a dot draws itself around its own origin and
 * is placed by moving the item.
 */
#include "chart_items.h"

#include <QPainter>

namespace {
// Graphics items get no hover events unless they ask for them. Presses of other buttons go on to
// what lies beneath.
void prepareTouchable(QGraphicsItem* item) {
    item->setAcceptHoverEvents(true);
    item->setAcceptedMouseButtons(Qt::LeftButton);
}
}  // namespace

SalesBarItem::SalesBarItem(std::function<void(bool)> touched) : touched_(std::move(touched)) {
    setPen(Qt::NoPen);
    setZValue(10);
    prepareTouchable(this);
}

void SalesBarItem::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
    touched_(true);
}

void SalesBarItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    touched_(false);
}

// A finger can press without hovering first. After a mouse has entered, this reports true a second
// time, so the callback must bear repeats.
void SalesBarItem::mousePressEvent(QGraphicsSceneMouseEvent*) {
    touched_(true);
}

SalesPointItem::SalesPointItem(const QColor& color, std::function<void(bool)> touched)
    : color_(color), touched_(std::move(touched)) {
    setZValue(10);
    prepareTouchable(this);
}

QRectF SalesPointItem::boundingRect() const {
    return QRectF(-kTouchRadius, -kTouchRadius, 2 * kTouchRadius, 2 * kTouchRadius);
}

// Without this the whole bounding square would answer, whose corners lie about 17 px from the
// point instead of 12.
QPainterPath SalesPointItem::shape() const {
    QPainterPath area;
    area.addEllipse(boundingRect());
    return area;
}

void SalesPointItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color_);
    painter->drawEllipse(QPointF(0, 0), kDotRadius, kDotRadius);
}

void SalesPointItem::hoverEnterEvent(QGraphicsSceneHoverEvent*) {
    touched_(true);
}

void SalesPointItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*) {
    touched_(false);
}

void SalesPointItem::mousePressEvent(QGraphicsSceneMouseEvent*) {
    touched_(true);
}
