/*
 * Shows the category chips beside the sort and view buttons and holds no selection of its own:
 * chip highlights and icons are read from the FunctionalityController in the Registry. A tap calls
 * a sale function with that controller and, for chips, the catalog; the tap handlers do not
 * repaint the strip, so the result shows when redraw() next runs. setCategories() rebuilds the
 * chips only for a changed list and then calls redraw(), since new chips start unselected.
 */
#include "components/category_strip.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "components/category_list_item.h"
#include "components/sidebar_menu_item.h"
#include "controllers/functionality_controller.h"
#include "controllers/registry.h"
#include "sale/product_filter.h"
#include "sale/sale_catalog.h"
#include "sale/sale_screen_actions.h"
#include "styles/colors.h"
#include "styles/icons.h"

namespace {
constexpr int kIconSize = 26;

MaterialIconRequest sortIcon(bool ascending) {
    return {QStringLiteral("sort_by_alpha"), ascending ? AppPalette::primary() : QColor(Qt::gray),
            kIconSize};
}

// The icon shows what a tap switches to.
MaterialIconRequest viewIcon(bool listView) {
    return {listView ? QStringLiteral("grid_on") : QStringLiteral("list"), Qt::black, kIconSize};
}

// The chips scroll sideways under the mouse wheel; a scroll bar would cut them in a 50 px row.
class WheelSideways : public QObject {
  public:
    WheelSideways(QScrollArea* area) : QObject(area), area_(area) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Wheel) {
            return false;
        }
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        QScrollBar* bar = area_->horizontalScrollBar();
        // A sideways delta wins over a vertical one. A usual wheel notch towards the user is -120,
        // so the bar moves from 0 to 120 and later chips come into view; setValue() clamps at both
        // ends.
        bar->setValue(bar->value() - (delta.x() != 0 ? delta.x() : delta.y()));
        return true;
    }

  private:
    QScrollArea* area_;
};
}  // namespace

CategoryStrip::CategoryStrip(SaleCatalog& catalog, QWidget* parent)
    : QWidget(parent), catalog_(catalog) {
    setFixedHeight(50);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport, not the scroll area itself, is what receives the wheel events.
    scroll->viewport()->installEventFilter(new WheelSideways(scroll));
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    row_ = new QWidget(scroll);
    row_->setObjectName(QStringLiteral("chipRow"));
    row_->setStyleSheet(QStringLiteral("QWidget#chipRow { background: transparent; }"));
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(0, 6, 0, 6);
    rowLayout_->setSpacing(8);
    // This stretch stays last and keeps the chips packed to the left.
    rowLayout_->addStretch(1);
    scroll->setWidget(row_);
    layout->addWidget(scroll, 1);

    sort_ = new SidebarMenuItem(
        QPixmap(), [] { sale::tapSort(Registry::get<FunctionalityController>()); }, this);
    sort_->setObjectName(QStringLiteral("sortByName"));
    view_ = new SidebarMenuItem(
        QPixmap(), [] { sale::tapViewSwitch(Registry::get<FunctionalityController>()); }, this);
    view_->setObjectName(QStringLiteral("viewSwitch"));
    layout->addWidget(sort_);
    layout->addWidget(view_);
    // Has to follow the creation of sort_ and view_, which redraw() uses. The empty list still
    // yields the "All" chip, because built_ is false.
    setCategories({});
    redraw();
}

void CategoryStrip::setCategories(const QStringList& categories) {
    if (built_ && categories == categories_) {
        return;
    }
    built_ = true;
    categories_ = categories;
    // Deleting a chip also takes it out of rowLayout_, leaving the stretch at index 0.
    qDeleteAll(chips_);
    chips_.clear();
    QStringList texts{sale::kAllCategories};
    texts += categories;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& text = texts.at(i);
        // Told by position, not text, so a category with the same name keeps its own tap. With two
        // categories the chips take indexes 0 to 2 and push the stretch to 3.
        const bool isAllChip = i == 0;
        auto* chip = new CategoryListItem(
            text, false,
            [this, isAllChip, text] {
                FunctionalityController& ui = Registry::get<FunctionalityController>();
                if (isAllChip) {
                    sale::tapAllChip(ui, catalog_);
                } else {
                    sale::tapCategoryChip(ui, catalog_, text);
                }
            },
            row_);
        rowLayout_->insertWidget(static_cast<int>(i), chip);
        chips_.append(chip);
    }
    redraw();
}

void CategoryStrip::redraw() {
    const FunctionalityController& ui = Registry::get<FunctionalityController>();
    const QList<QString>& selected = ui.selectedCategories.value();
    for (CategoryListItem* chip : std::as_const(chips_)) {
        chip->setSelected(selected.contains(chip->text()));
    }
    sort_->setIconPixmap(materialIcon(sortIcon(ui.isSortAscending.value())));
    view_->setIconPixmap(materialIcon(viewIcon(ui.isListView.value())));
}

// Uses the same icon helpers as redraw(), so both ask for identical icons while the settings are
// unchanged.
QList<MaterialIconRequest> CategoryStrip::firstFrameIcons(const FunctionalityController& ui) {
    return {sortIcon(ui.isSortAscending.value()), viewIcon(ui.isListView.value())};
}
