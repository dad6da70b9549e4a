#pragma once

#include <QString>
#include <QWidget>

#include "components/sale_screen_services.h"
#include "printing/print_cycle.h"

struct AppSettings;
class FileChooser;
class FunctionalityController;
class LocalPreferences;
class PrintDialogBridge;
class SalesCharts;
class SideNavBar;
class TitleBar;
class QVBoxLayout;

// What the shell's pages are given: what a print works with (with the navigator and the clock
// every page uses), the system's sales charts, its file dialog and its print dialog, the
// local preferences and the settings file's values.
struct PageServices {
    PrintServices printing;
    SaleScreenServices sale;
    SalesCharts& charts;
    FileChooser& files;
    PrintDialogBridge& printDialog;
    LocalPreferences& preferences;
    const AppSettings& settings;
};

// The main shell: the title bar above the side bar and the page area. The page shown follows
// FunctionalityController::currentPage at every announcement of that holder; a page keeps its
// own state while it stays selected and starts afresh when it is selected again.
class Anchor : public QWidget {
    Q_OBJECT
  public:
    explicit Anchor(const PageServices& services, QWidget* parent = nullptr);

    QWidget* currentPageWidget() const { return page_; }
    // The page shown: "home", "dashboard", "stats", "orders" or "settings".
    QString shownPage() const { return shownPage_; }
    TitleBar* titleBar() const { return titleBar_; }
    SideNavBar* sideNavBar() const { return sideNavBar_; }

  private:
    void showCurrentPage();

    PageServices services_;
    FunctionalityController& ui_;
    TitleBar* titleBar_;
    SideNavBar* sideNavBar_;
    QVBoxLayout* pageArea_;
    QWidget* page_ = nullptr;
    QString shownPage_;
};

// A new page widget for a page name ("home" → Home, ...; any other name → the sale screen).
QWidget* createPage(const QString& page, const PageServices& services, QWidget* parent);
