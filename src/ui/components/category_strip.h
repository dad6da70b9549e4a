#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class FunctionalityController;
struct MaterialIconRequest;

class CategoryListItem;
class SaleCatalog;
class QHBoxLayout;
class SidebarMenuItem;

// The sale screen's row under the header: the "All" chip and one chip per category in a
// horizontally scrolling row, then the sort icon and the view switch.
class CategoryStrip : public QWidget {
    Q_OBJECT
  public:
    // The icons of its first frame, as it draws them: made ahead while the window is built.
    static QList<MaterialIconRequest> firstFrameIcons(const FunctionalityController& ui);

    explicit CategoryStrip(SaleCatalog& catalog, QWidget* parent = nullptr);

    // Rebuilds the chips when the category list differs from the one shown.
    void setCategories(const QStringList& categories);
    // Chip selection and icon states from the functionality holder.
    void redraw();

    QList<CategoryListItem*> chips() const { return chips_; }
    SidebarMenuItem* viewSwitch() const { return view_; }

  private:
    SaleCatalog& catalog_;
    QStringList categories_;
    bool built_ = false;
    QWidget* row_;
    QHBoxLayout* rowLayout_;
    QList<CategoryListItem*> chips_;
    SidebarMenuItem* sort_;
    SidebarMenuItem* view_;
};
