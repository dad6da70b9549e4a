#pragma once

#include "platform/tray_icon.h"

// A tray that can be present or absent and records what it was given.
class FakeTrayIcon final : public TrayIcon {
    Q_OBJECT
  public:
    explicit FakeTrayIcon(bool available = true) : available_(available) {}
    bool isAvailable() const override { return available_; }
    void setIcon(const QString& path) override { iconPath = path; }
    void setMenu(const QList<TrayMenuEntry>& entries) override { menu = entries; }
    void popUpMenu() override { ++popUps; }

    QString iconPath;
    QList<TrayMenuEntry> menu;
    int popUps = 0;

  private:
    bool available_;
};
