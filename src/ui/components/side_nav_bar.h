#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QWidget>

struct AssetPicture;
struct MaterialIconRequest;

class FunctionalityController;
class Methods;
class Navigator;
class NetworkImage;
class SidebarMenuItem;
class StoreController;

// The shell's narrow white column: the store's logo, the four page icons (the shown page's
// in the primary colour) and, at the bottom, the unlink icon. Redrawn at every announcement
// of the functionality holder.
class SideNavBar : public QWidget {
    Q_OBJECT
  public:
    // The icons of its first frame, as it draws them: made ahead while the window is built.
    static QList<MaterialIconRequest> firstFrameIcons(const QString& currentPage);
    static QList<AssetPicture> firstFramePictures();

    static constexpr int kWidth = 64;

    explicit SideNavBar(Navigator& navigator, QWidget* parent = nullptr);

    // The icon of a page ("home", "dashboard", "orders", "settings"), and the unlink icon.
    SidebarMenuItem* pageItem(const QString& page) const { return items_.value(page); }
    SidebarMenuItem* logoutItem() const { return logout_; }
    NetworkImage* logo() const { return logo_; }
    // Whether the page's icon was last drawn in the primary colour (tests).
    bool isHighlighted(const QString& page) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void redraw();

    Navigator& navigator_;
    StoreController& store_;
    FunctionalityController& ui_;
    Methods* methods_;
    NetworkImage* logo_;
    QHash<QString, SidebarMenuItem*> items_;
    QHash<QString, QString> iconNames_;
    QHash<QString, QColor> drawnColors_;
    SidebarMenuItem* logout_;
};
