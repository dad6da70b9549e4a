#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "auth/mobile_syncer.h"
#include "views/dashboard/anchor.h"

struct AppSettings;
class NetworkImageCache;
class SaleCatalog;
class Clock;
class FirestoreClient;
class LiveUpdates;
class LocalAccount;
class LocalPreferences;
class Methods;
class PrinterLink;
class FileChooser;
class PrintDialogBridge;
class SalesCharts;
class TrayIcon;
class SaleQueue;
class WidgetNavigator;

// What start-up gives the screens; the state holders they find themselves.
struct ShellServices {
    PrinterLink& printerLink;
    const Clock& clock;
    FirestoreClient& cloud;
    LinkBinding binding;
    LocalPreferences& preferences;
    LocalAccount& account;
    SaleQueue& queue;
    LiveUpdates& live;
    SalesCharts& charts;
    FileChooser& files;
    PrintDialogBridge& printDialog;
    const AppSettings& settings;
    TrayIcon& tray;
    SaleCatalog& catalog;
    NetworkImageCache& pictures;
};

// The point-of-sale application's root: the theme, the scroll behaviour, the navigator and
// its root screens. It opens on the start page (the title bar above the linking screen) and
// answers the tray menu for the whole run.
class MyApp : public QWidget {
    Q_OBJECT
  public:
    // Ends the process; "Exit App" calls it with 0. Tests replace it.
    static inline std::function<void(int)> exitProcess;

    // The first screen: the start page (linking), or none yet when the caller shows another
    // (a till that starts linked: building the start page only to replace it costs the first
    // frame).
    enum class FirstScreen { StartPage, None };
    MyApp(const ShellServices& services, FirstScreen first, QWidget* parent = nullptr);
    ~MyApp() override;

    WidgetNavigator& navigator() { return *navigator_; }
    // What every print works with: the link and clock given, this root's navigator and the
    // holders. It lives as long as this root.
    const PrintServices& printing() const { return pages_->printing; }
    // What a click on a tray entry does, by the entry's key.
    void onTrayEntry(const QString& key);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void listenToTray();

    TrayIcon& tray_;
    std::shared_ptr<WidgetNavigator> navigator_;
    std::optional<PageServices> pages_;
    std::optional<LinkingServices> linking_;
    Methods* methods_;
    bool listening_ = false;
};

// The start page: the title bar above the linking screen.
QWidget* createStartPage(const LinkingServices& services);
