#pragma once

#include <QColor>
#include <QFrame>

class CountUpLabel;
class QLabel;

// A sales figure card on a light tint of its colour: the title, the figure counting up in
// the colour, and a bottom row with a subtitle at the left and an optional trailing widget.
class DetailsChartCard : public QFrame {
    Q_OBJECT
  public:
    DetailsChartCard(const QString& title, const QString& value, const QColor& color,
                     const QString& subtitle = {}, QWidget* trailing = nullptr,
                     QWidget* parent = nullptr);

    CountUpLabel* valueLabel() const { return value_; }
    QString title() const;
    QColor color() const { return color_; }

  private:
    QColor color_;
    QLabel* title_;
    CountUpLabel* value_;
};
