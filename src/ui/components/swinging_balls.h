#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// The loading animation: three balls whose outer ones swing in turn, like a cradle.
class SwingingBalls : public QWidget {
    Q_OBJECT
  public:
    explicit SwingingBalls(QColor color, int size = 50, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QColor color_;
    QTimer frames_;
    QElapsedTimer clock_;
};
