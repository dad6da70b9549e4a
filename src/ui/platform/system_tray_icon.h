#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

#include "platform/tray_icon.h"

// The tray icon on a desktop that offers a system tray.
class SystemTrayIcon final : public TrayIcon {
    Q_OBJECT
  public:
    explicit SystemTrayIcon(QObject* parent = nullptr);
    bool isAvailable() const override;
    void setIcon(const QString& path) override;
    void setMenu(const QList<TrayMenuEntry>& entries) override;
    void popUpMenu() override;

  private:
    QSystemTrayIcon icon_;
    std::unique_ptr<QMenu> menu_;
};
