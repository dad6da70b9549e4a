#pragma once

#include <QWidget>

// The sale screen's bottom line: the maker at the left, a pulsing dot and the (fixed) count
// of items sold today at the right.
class SaleFooter : public QWidget {
    Q_OBJECT
  public:
    explicit SaleFooter(QWidget* parent = nullptr);
};

// A small dot with a ripple that pulses every 1.5 s.
class PulsingDot : public QWidget {
    Q_OBJECT
  public:
    explicit PulsingDot(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {18, 18}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    qreal phase_ = 0;  // 0..1 through one pulse
};
