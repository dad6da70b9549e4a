#pragma once

#include <QDate>
#include <QWidget>

class DateRangeSelection;

// One month of the range calendar: weekday initials (Sunday first) over the days, with the
// current range marked. A tap on a day that can be tapped is reported; other days are dimmed.
class MonthGrid : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kCellSize = 36;

    MonthGrid(const DateRangeSelection& selection, QWidget* parent = nullptr);

    void setMonth(QDate firstOfMonth);
    QDate month() const { return month_; }
    // Where a day of this month is drawn; empty for days of other months.
    QRect dayRect(QDate day) const;

    QSize sizeHint() const override;

  Q_SIGNALS:
    void dayTapped(QDate day);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QDate dayAt(QPoint at) const;
    int leadingBlanks() const;

    const DateRangeSelection& selection_;
    QDate month_;
};
