#pragma once

#include <QList>
#include <QWidget>

class DayViewCalendar;
class HomeContainer;
class QLabel;

// The overview page: who is signed in, six key figures, the store's details and a day
// calendar. Built from the holders when the shell shows it; it does not redraw on its own.
class Home : public QWidget {
    Q_OBJECT
  public:
    explicit Home(QWidget* parent = nullptr);

    // The six figure tiles, first row then second row.
    QList<HomeContainer*> figureTiles() const { return tiles_; }
    DayViewCalendar* calendar() const { return calendar_; }

  private:
    QWidget* buildUserCard();
    QWidget* buildFigures();
    QWidget* buildStoreBox();
    QWidget* buildCalendarBox();

    QList<HomeContainer*> tiles_;
    DayViewCalendar* calendar_ = nullptr;
};
