/*
 * Computes the start and end of a reporting window and keeps them in one object. The constructor
 * derives both from the clock's local date, and selectPeriod later replaces the start alone,
 * counted back from the present moment. The date helpers lean on normalizedDate, so they can pass
 * month 0 or day 32 as they are.
 */
#include "stats/statistics_window.h"

#include "platform/clock.h"

using namespace std::chrono;

namespace {
LocalMicros startOf(QDate day) {
    return toMicros(day.startOfDay());
}

LocalMicros nowMicros(const Clock& clock) {
    return floor<microseconds>(clock.now());
}
}  // namespace

QDate normalizedDate(int year, int month, int day) {
    // Month overflow first (month 0 is December before), then the day counted from the 1st.
    const int monthIndex = month - 1;
    // Division truncates toward zero, so a negative index is lowered by 11 first: month 0 has
    // index -1, (-1 - 11) / 12 = -1, giving December of the year before.
    const int yearShift = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int normalizedMonth = monthIndex - yearShift * 12 + 1;
    return QDate(year + yearShift, normalizedMonth, 1).addDays(day - 1);
}

LocalMicros initialWindowStart(QDate today) {
    return startOf(normalizedDate(today.year(), today.month() - 1, today.day()));
}

LocalMicros windowEndAfter(QDate today) {
    return startOf(normalizedDate(today.year(), today.month(), today.day() + 1));
}

LocalMicros dateAdder(const QString& periodKey, const Clock& clock) {
    int days = 360;
    if (periodKey == period_keys::kOneMonth) {
        days = 30;
    } else if (periodKey == period_keys::kSixMonths) {
        days = 180;
    }
    return nowMicros(clock) - hours(24 * days);
}

StatisticsWindow::StatisticsWindow(const Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {
    const QDate today = clock.nowLocal().date();
    start_ = initialWindowStart(today);
    end_ = windowEndAfter(today);
}

void StatisticsWindow::selectPeriod(const QString& key) {
    start_ = dateAdder(key, clock_);
    // The start has moved already, so a listener to changed() reads the new one.
    periodKey.set(key);
    Q_EMIT changed();
}
