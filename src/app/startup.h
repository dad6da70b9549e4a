#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "controllers/registry.h"

class Clock;
class CustomerDisplayLauncher;
class LowStockWatcher;
class MainWindow;
class TrayIcon;

// What the secondary-window command line asks for: `sub_window` followed by a JSON object
// whose "title" is the caption. A missing or malformed second argument opens the window with
// the default title and a warning.
struct SubWindowRequest {
    QString title;
    QString warning;  // empty when the argument was well formed
};
std::optional<SubWindowRequest> subWindowRequest(const QStringList& arguments);

// Start-up, in this order: the state holders are registered, the local preferences loaded,
// the cloud client configuration made, the window set up (maximised and shown once the event
// loop runs), the tray icon and menu set, then the chosen application's root shown, and the
// low-stock watcher started.
// The QApplication must exist first. The registry it fills is current while it lives.
class AccountPreload;

class Startup {
  public:
    struct Platform {
        std::shared_ptr<TrayIcon> tray;  // the system tray when null
        std::shared_ptr<Clock> clock;    // the system clock when null
    };

    // `preload` is the stored account's read begun before the application (or null).
    explicit Startup(const QStringList& arguments, const Platform& platform = {},
                     AccountPreload* preload = nullptr);
    ~Startup();

    MainWindow& window() { return *window_; }
    Registry& registry() { return scope_.registry(); }
    bool isSubWindow() const { return subWindow_; }

  private:
    Registry::Scope scope_;
    std::unique_ptr<MainWindow> window_;
    // Names the products a sale takes to the low-stock threshold (main application only).
    std::unique_ptr<LowStockWatcher> lowStock_;
    // The customer display on a second screen (main application only).
    std::unique_ptr<CustomerDisplayLauncher> customerDisplay_;
    bool subWindow_ = false;
};
