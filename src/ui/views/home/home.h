#pragma once

#include <QList>
#include <QWidget>

class Clock;
class DayViewCalendar;
class HomeContainer;
class LocalPreferences;
class QLabel;

// The overview page: who is signed in, six key figures, the store's details and a day
// calendar. The figures follow the orders and products holders while the page is shown.
class Home : public QWidget {
    Q_OBJECT
  public:
    // `clock` dates the calendar; `preferences` give the low-stock threshold.
    Home(const Clock& clock, LocalPreferences& preferences, QWidget* parent = nullptr);

    // The six figure tiles, first row then second row.
    QList<HomeContainer*> figureTiles() const { return tiles_; }
    DayViewCalendar* calendar() const { return calendar_; }

  private:
    QWidget* buildUserCard();
    QWidget* buildFigures();
    void refreshFigures();
    QWidget* buildStoreBox();
    QWidget* buildCalendarBox(const Clock& clock);
    // What the last download could not read and left out; hidden when it read everything.
    QWidget* buildLeftOutNotice();

    QList<HomeContainer*> tiles_;
    HomeContainer* stockedProducts_ = nullptr;
    HomeContainer* totalSales_ = nullptr;
    HomeContainer* averageSale_ = nullptr;
    HomeContainer* customers_ = nullptr;
    HomeContainer* categories_ = nullptr;
    HomeContainer* listedOnline_ = nullptr;
    DayViewCalendar* calendar_ = nullptr;
    QLabel* leftOut_ = nullptr;
};
