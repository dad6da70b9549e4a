#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QString>

// The tooltip over a touched bar: white centred text on translucent black with rounded
// corners, at most 120 px wide, turned 15 degrees anticlockwise about its bottom centre.
class BarTooltipItem : public QGraphicsItem {
  public:
    static constexpr qreal kMaxWidth = 120;
    static constexpr qreal kPadding = 3;
    static constexpr qreal kGapAboveBar = 8;
    static constexpr qreal kRotation = -15;

    explicit BarTooltipItem(QGraphicsItem* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    // Places the tooltip so that its bottom centre stands kGapAboveBar above `barTop`. Where
    // that would put part of it outside `visible` (over a bar reaching the top of the chart,
    // or at its sides), it is moved just enough to be read whole.
    void showAbove(const QPointF& barTop, const QRectF& visible);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  private:
    QRectF textRect() const;

    QString text_;
    QFont font_;
};
