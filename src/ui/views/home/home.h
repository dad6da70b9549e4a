#pragma once

#include <QWidget>

class Home : public QWidget {
    Q_OBJECT
  public:
    explicit Home(QWidget* parent = nullptr);
};
