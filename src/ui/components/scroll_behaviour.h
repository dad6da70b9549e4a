#pragma once

#include <QObject>

// The application's scroll behaviour: every list, grid and scrolling page can be dragged
// with the mouse or a finger, besides the wheel. Installed once on the application, it
// equips each scroll area as it is first shown. Text editors keep mouse dragging for
// selecting text, and drop-down lists keep their own handling.
class MyCustomScrollBehavior : public QObject {
    Q_OBJECT
  public:
    // Installs the behaviour on the running application (once; later calls do nothing).
    static void install();
    // Equips one scroll area now (install() does this by itself).
    static void apply(QWidget* scrollArea);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    using QObject::QObject;
};
