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

    // The days as the range bounds they become, both days included: the range begins just
    // before 00:00 of its first day and ends at 00:00 after its last (the history's bounds are
    // exclusive). The first tap on a day and a second on the same day choose that one day.
    static QDateTime startBoundOf(QDate firstDay);
    static QDateTime endBoundOf(QDate lastDay);
    // The days a range of such bounds covers, for its texts.
    static QDate firstDayOf(const QDateTime& start) { return start.addMSecs(1).date(); }
    static QDate lastDayOf(const QDateTime& end) { return end.addMSecs(-1).date(); }

  private:
    QDate start_;
    QDate end_;  // invalid while only a start is chosen
};
