#pragma once

#include <QString>
#include <QWidget>

class FunctionalityController;
class SideNavBar;
class TitleBar;
class QVBoxLayout;

// The main shell: the title bar above the side bar and the page area. The page shown follows
// FunctionalityController::currentPage at every announcement of that holder; a page keeps its
// own state while it stays selected and starts afresh when it is selected again.
class Anchor : public QWidget {
    Q_OBJECT
  public:
    explicit Anchor(QWidget* parent = nullptr);

    QWidget* currentPageWidget() const { return page_; }
    // The page shown: "home", "dashboard", "stats", "orders" or "settings".
    QString shownPage() const { return shownPage_; }
    TitleBar* titleBar() const { return titleBar_; }
    SideNavBar* sideNavBar() const { return sideNavBar_; }

  private:
    void showCurrentPage();

    FunctionalityController& ui_;
    TitleBar* titleBar_;
    SideNavBar* sideNavBar_;
    QVBoxLayout* pageArea_;
    QWidget* page_ = nullptr;
    QString shownPage_;
};

// A new page widget for a page name ("home" → Home, ...; any other name → the sale screen).
QWidget* createPage(const QString& page, QWidget* parent);
