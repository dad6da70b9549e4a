#pragma once

#include <QGraphicsPathItem>
#include <functional>

// A drawn bar that answers pointing and touching on its own shape: the callback hears true
// when the pointer enters or presses the bar and false when it leaves.
class SalesBarItem : public QGraphicsPathItem {
  public:
    explicit SalesBarItem(std::function<void(bool)> touched);

  protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

  private:
    std::function<void(bool)> touched_;
};

// The dot on a point of the line chart, drawn whole over the chart's frame. It answers
// pointing within kTouchRadius of the point, so a finger need not hit the dot exactly.
class SalesPointItem : public QGraphicsItem {
  public:
    static constexpr qreal kDotRadius = 4;
    static constexpr qreal kTouchRadius = 12;

    SalesPointItem(const QColor& color, std::function<void(bool)> touched);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

  private:
    QColor color_;
    std::function<void(bool)> touched_;
};
