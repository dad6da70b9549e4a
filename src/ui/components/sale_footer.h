#pragma once

#include <QDate>
#include <QWidget>

class Clock;
class OrdersController;
class ReturnsBook;
class QLabel;

// The sale screen's bottom line: the maker at the left, a pulsing dot and the number of
// units sold today at the right. The count follows the orders holder (a sale made here, an
// order that arrives) and starts again from the orders of the new day after midnight.
class SaleFooter : public QWidget {
    Q_OBJECT
  public:
    explicit SaleFooter(const Clock& clock, QWidget* parent = nullptr);

    QLabel* soldToday() const { return soldToday_; }

  private:
    void recount();

    const OrdersController& orders_;
    const ReturnsBook* returns_;  // none in a till without the local side
    const Clock& clock_;
    QLabel* soldToday_;
    QDate countedDay_;
};

// "  5 items sold today", "  1 item sold today".
QString soldTodayText(qint64 units);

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
