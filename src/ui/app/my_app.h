#pragma once

#include <QWidget>

// The point-of-sale application's root screen. It opens on the start page and answers the
// tray menu.
class MyApp : public QWidget {
    Q_OBJECT
  public:
    explicit MyApp(QWidget* parent = nullptr);
};
