#pragma once

#include <QWidget>

class OrderHistory : public QWidget {
    Q_OBJECT
  public:
    explicit OrderHistory(QWidget* parent = nullptr);
};
