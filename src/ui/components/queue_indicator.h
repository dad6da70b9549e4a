#pragma once

#include <QColor>
#include <QToolButton>

class LiveStatus;
class Navigator;
class SaleQueueStatus;

// The shell's word on the sales not yet in the cloud: "All sales sent", "2 sales waiting
// (offline)", "Sending 2 sales" or "1 sale refused", with a coloured dot. A click on a
// refused state lists which sales were refused and why, each with "Retry". While live
// updates cannot be held, it adds "Live updates reconnecting", with why in its tooltip.
class QueueIndicator : public QToolButton {
    Q_OBJECT
  public:
    // Its text and background in a state: readable on any part of the title bar's shade.
    struct Colours {
        QColor text;
        QColor background;
    };
    static Colours coloursOf(int state);

    QueueIndicator(SaleQueueStatus& status, LiveStatus& live, Navigator& navigator,
                   QWidget* parent = nullptr);

  private:
    void redraw();
    void showRefusals();

    SaleQueueStatus& status_;
    LiveStatus& live_;
    Navigator& navigator_;
};
