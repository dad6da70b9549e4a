#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include "controllers/observable.h"
#include "text/date_time_text.h"

class Clock;

// Reporting periods of the statistics page: the chip keys.
namespace period_keys {
inline const QString kTwelveMonths = QStringLiteral("12 months");
inline const QString kSixMonths = QStringLiteral("6 months");
inline const QString kOneMonth = QStringLiteral("1 month");
}  // namespace period_keys

// A calendar date from a year, month and day that may lie outside their ranges, normalised
// the way calendars count on: month 0 is December of the year before, and a day past the
// month's end runs into the next month (year 2023, month 2, day 31 is 3 March 2023).
QDate normalizedDate(int year, int month, int day);

// Midnight at the start of the same day number one month before `today`, normalised.
LocalMicros initialWindowStart(QDate today);
// Midnight at the start of the day after `today`.
LocalMicros windowEndAfter(QDate today);

// The present moment minus exactly 30 days for "1 month", 180 for "6 months" and 360 for
// any other key.
LocalMicros dateAdder(const QString& periodKey, const Clock& clock);

// The time window of the statistics page. It opens one calendar month back from today's
// midnight up to tomorrow's midnight; choosing a period moves only the start.
class StatisticsWindow : public QObject {
    Q_OBJECT
  public:
    explicit StatisticsWindow(const Clock& clock, QObject* parent = nullptr);

    Observable<QString> periodKey{period_keys::kOneMonth};

    LocalMicros start() const { return start_; }
    LocalMicros end() const { return end_; }

    // Moves the start to dateAdder(key) and selects the key, also when it is already
    // selected: tapping "1 Month" again still moves the start to 30 days back from now.
    void selectPeriod(const QString& key);

  Q_SIGNALS:
    void changed();

  private:
    const Clock& clock_;
    LocalMicros start_;
    LocalMicros end_;
};
