#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

#include "platform/tray_icon.h"

// The tray icon on a desktop that offers a system tray. The system's icon is made with the
// first picture (after the window's first frame): making it asks the desktop's session bus
// which kind of tray it has.
class SystemTrayIcon final : public TrayIcon {
    Q_OBJECT
  public:
    explicit SystemTrayIcon(QObject* parent = nullptr);
    bool isAvailable() const override;
    void setIcon(const QString& path) override;
    void setMenu(const QList<TrayMenuEntry>& entries) override;
    void popUpMenu() override;

  private:
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::unique_ptr<QMenu> menu_;
};
