#pragma once

#include <QWidget>

class LocalPreferences;
class ToggleSwitch;

// The settings page's "Customer display" switch: whether the display opens at every start.
class CustomerDisplaySetting : public QWidget {
    Q_OBJECT
  public:
    explicit CustomerDisplaySetting(LocalPreferences& preferences, QWidget* parent = nullptr);
    ToggleSwitch* toggle() const { return toggle_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    LocalPreferences& preferences_;
    ToggleSwitch* toggle_;
};
