#pragma once

#include <QWidget>

class Stats : public QWidget {
    Q_OBJECT
  public:
    explicit Stats(QWidget* parent = nullptr);
};
