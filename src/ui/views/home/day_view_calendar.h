#pragma once

#include <QDate>
#include <QTime>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;

// A calendar in its day view: the hours of one day under a header with the day, paged a day
// at a time. Today's header is marked in the action colour. It holds no entries.
class DayViewCalendar : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kHourHeight = 56;
    static inline const QTime kOpeningTime{8, 45};

    DayViewCalendar(QDate today, QWidget* parent = nullptr);

    QDate today() const { return today_; }
    QDate shownDay() const { return shownDay_; }
    bool showsTodayMark() const;
    // The time of day at the top of the visible hours.
    QTime scrolledTime() const;

    void showDay(QDate day);
    void showPreviousDay() { showDay(shownDay_.addDays(-1)); }
    void showNextDay() { showDay(shownDay_.addDays(1)); }
    void scrollToTime(QTime time);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void refreshHeader();

    QDate today_;
    QDate shownDay_;
    QLabel* dayNumber_;
    QLabel* dayText_;
    QScrollArea* hours_;
    bool scrolledOnce_ = false;
};
