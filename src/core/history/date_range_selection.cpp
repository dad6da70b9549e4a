/*
 * Keeps the calendar's choice as two dates, where an invalid end means that only the start is
 * chosen. Taps switch between that state and a complete range, and the bound functions turn the
 * chosen days into instants.
 */
#include "history/date_range_selection.h"

DateRangeSelection::DateRangeSelection(QDate start, QDate end) : start_(start), end_(end) {}

bool DateRangeSelection::isTappable(QDate day) const {
    if (!day.isValid()) {
        return false;
    }
    if (isComplete() || day <= start_) {
        return true;
    }
    return start_.daysTo(day) <= kLongestSpanDays;
}

bool DateRangeSelection::tap(QDate day) {
    if (!isTappable(day)) {
        return false;
    }
    if (isComplete() || day < start_) {
        start_ = day;
        end_ = QDate();
        return false;
    }
    end_ = day;
    return true;
}

DateRangeSelection::DayMark DateRangeSelection::markOf(QDate day) const {
    if (day == start_ || (isComplete() && day == end_)) {
        return DayMark::Edge;
    }
    if (isComplete() && day > start_ && day < end_) {
        return DayMark::Inside;
    }
    return DayMark::None;
}

QDateTime DateRangeSelection::startBoundOf(QDate firstDay) {
    return QDateTime(firstDay, QTime(0, 0), Qt::LocalTime).addMSecs(-1);
}

QDateTime DateRangeSelection::endBoundOf(QDate lastDay) {
    // Midnight of the next day, so that a sale in the last second of the day still falls before
    // this exclusive bound.
    return QDateTime(lastDay.addDays(1), QTime(0, 0), Qt::LocalTime);
}
