#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch: a rounded track with a knob, the knob and track in `onColor` when on.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ToggleSwitch(const QColor& onColor, QWidget* parent = nullptr);
    QColor onColor() const { return onColor_; }
    QSize sizeHint() const override { return {46, 26}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor onColor_;
};
