#pragma once

#include <QDate>
#include <QDateTime>

// The range choice of the history calendar. The first tap starts a new range; while only a
// start is chosen, an earlier day moves the start, and the start day itself or a day 2 to 61
// days after it ends the range. The day right after the start and days further than 61 days
// away cannot be tapped, so a range is one day or 3 to 62 days long, both ends counted.
class DateRangeSelection {
  public:
    static constexpr int kLongestSpanDays = 61;  // from the first to the last day

    enum class DayMark { None, Edge, Inside };

    // Opens on the current range, marked as complete.
    DateRangeSelection(QDate start, QDate end);

    // Whether tapping the day does anything.
    bool isTappable(QDate day) const;
    // Applies a tap; true when it completed a range.
    bool tap(QDate day);

    DayMark markOf(QDate day) const;
    bool isComplete() const { return end_.isValid(); }
    QDate start() const { return start_; }
    QDate end() const { return end_; }

    // A day as the range bound it becomes: 00:00 local time.
    static QDateTime boundOf(QDate day);

  private:
    QDate start_;
    QDate end_;  // invalid while only a start is chosen
};
