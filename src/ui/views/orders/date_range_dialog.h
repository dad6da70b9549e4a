#pragma once

#include <QDate>
#include <QWidget>
#include <functional>

#include "history/date_range_selection.h"

class MonthGrid;
class QLabel;
class QToolButton;

// "Select Date Range": two consecutive months with arrows that move both. A completed range
// becomes the history range (each day at 00:00) and `rangeChosen` redraws the page behind;
// the dialog stays open until a click outside closes it.
class DateRangeDialog : public QWidget {
    Q_OBJECT
  public:
    explicit DateRangeDialog(std::function<void()> rangeChosen, QWidget* parent = nullptr);

    MonthGrid* leftMonth() const { return left_; }
    MonthGrid* rightMonth() const { return right_; }
    const DateRangeSelection& selection() const { return selection_; }
    void showMonths(QDate firstOfLeftMonth);

  private:
    void onDayTapped(QDate day);
    void redrawMonths();

    std::function<void()> rangeChosen_;
    DateRangeSelection selection_;
    MonthGrid* left_;
    MonthGrid* right_;
    QLabel* leftTitle_;
    QLabel* rightTitle_;
};
