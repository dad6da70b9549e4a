#include "components/side_nav_bar.h"

#include <QFrame>
#include <QPainter>
#include <QVBoxLayout>

#include "components/confirmation_dialog.h"
#include "components/network_image.h"
#include "components/sidebar_menu_item.h"
#include "controllers/functionality_controller.h"
#include "controllers/page_names.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "helpers/methods.h"
#include "platform/navigator.h"
#include "styles/asset_pixmap.h"
#include "styles/colors.h"
#include "styles/icons.h"

namespace {
constexpr int kIconSize = 28;
constexpr int kLogoSize = 40;

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E6E6E6; border: none;"));
    return line;
}
}  // namespace

SideNavBar::SideNavBar(QWidget* parent)
    : QWidget(parent),
      store_(Registry::get<StoreController>()),
      ui_(Registry::get<FunctionalityController>()),
      methods_(new Methods(this)) {
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(10);

    const QPixmap standIn = assetPixmap(QStringLiteral("tallimo_logo_nolabel.png"));
    logo_ = new NetworkImage(QSize(kLogoSize, kLogoSize), standIn, standIn, this);
    logo_->setCornerRadius(kLogoSize / 2.0);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    column->addWidget(separator(this));

    const std::pair<QString, QString> pages[] = {
        {Pages::kHome, QStringLiteral("home")},
        {Pages::kDashboard, QStringLiteral("shopping_cart")},
        {Pages::kOrders, QStringLiteral("shopping_bag")},
        {Pages::kSettings, QStringLiteral("settings")},
    };
    for (const auto& [page, iconName] : pages) {
        auto* item = new SidebarMenuItem(
            materialIcon(iconName, AppPalette::inactive(), kIconSize),
            [this, page = page] { Pages::select(ui_, page); }, this);
        item->setObjectName(page);
        item->setToolTip(page);
        items_.insert(page, item);
        iconNames_.insert(page, iconName);
        drawnColors_.insert(page, AppPalette::inactive());
        column->addWidget(item, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    column->addWidget(separator(this));
    logout_ = new SidebarMenuItem(
        materialIcon(QStringLiteral("logout"), AppPalette::inactive(), kIconSize),
        [this] {
            showConfirmation(Registry::get<Navigator>(), QString(),
                             QStringLiteral("Are you sure to unlink device?"),
                             [methods = methods_] { methods->logout(); });
        },
        this);
    logout_->setObjectName(QStringLiteral("logout"));
    column->addWidget(logout_, 0, Qt::AlignHCenter);

    connect(&ui_, &FunctionalityController::updated, this, &SideNavBar::redraw);
    redraw();
}

bool SideNavBar::isHighlighted(const QString& page) const {
    return drawnColors_.value(page) == AppPalette::primary();
}

void SideNavBar::redraw() {
    logo_->setUrl(store_.store.value()->logo);
    const QString& current = ui_.currentPage.value();
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        const QColor color = it.key() == current ? AppPalette::primary() : AppPalette::inactive();
        // Every update of the screen's state comes here; only a page change redraws icons.
        if (drawnColors_.value(it.key()) != color) {
            it.value()->setIconPixmap(materialIcon(iconNames_.value(it.key()), color, kIconSize));
            drawnColors_.insert(it.key(), color);
        }
    }
}

void SideNavBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
