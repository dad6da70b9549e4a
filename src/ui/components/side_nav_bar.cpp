/*
 * Builds the shell's icon column and keeps the page icons' colours in step with the current page.
 * A tap on a page icon only calls Pages::select(); recolouring waits for the functionality
 * controller's updated signal, which runs redraw(). That compares the colour each icon should have
 * with the one recorded in drawnColors_ and renders only those that differ. pageIcons() feeds both
 * the constructor and firstFrameIcons(), so the icons made ahead match the ones drawn.
 */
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
const QString kLogoStandIn = QStringLiteral("tallimo_logo_nolabel.png");
const QString kLogoutIcon = QStringLiteral("logout");

// The pages of the bar, top to bottom, with their icons.
QList<std::pair<QString, QString>> pageIcons() {
    return {
        {Pages::kHome, QStringLiteral("home")},
        {Pages::kDashboard, QStringLiteral("shopping_cart")},
        {Pages::kOrders, QStringLiteral("shopping_bag")},
        {Pages::kSettings, QStringLiteral("settings")},
    };
}

QColor iconColor(bool current) {
    return current ? AppPalette::primary() : AppPalette::inactive();
}
constexpr int kLogoSize = 40;

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E6E6E6; border: none;"));
    return line;
}
}  // namespace

SideNavBar::SideNavBar(Navigator& navigator, QWidget* parent)
    : QWidget(parent),
      navigator_(navigator),
      store_(Registry::get<StoreController>()),
      ui_(Registry::get<FunctionalityController>()),
      methods_(new Methods(this)) {
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(10);

    const QPixmap standIn = assetPixmap(kLogoStandIn);
    logo_ = new NetworkImage(QSize(kLogoSize, kLogoSize), standIn, standIn, this);
    // Half the side: a radius of 20 on the 40-pixel square makes the logo round.
    logo_->setCornerRadius(kLogoSize / 2.0);
    column->addWidget(logo_, 0, Qt::AlignHCenter);
    column->addWidget(separator(this));

    for (const auto& [page, iconName] : pageIcons()) {
        // The tap handler keeps its own copy of the page name, because the list being looped over
        // is gone once the constructor moves on.
        auto* item = new SidebarMenuItem(
            materialIcon(iconName, iconColor(false), kIconSize),
            [this, page = page] { Pages::select(ui_, page); }, this);
        item->setObjectName(page);
        item->setToolTip(page);
        items_.insert(page, item);
        iconNames_.insert(page, iconName);
        // Records the colour the icon was just made with. Without this entry redraw() would find
        // an invalid colour and render every icon a second time.
        drawnColors_.insert(page, iconColor(false));
        column->addWidget(item, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    column->addWidget(separator(this));
    // A tap only opens the confirmation; logout() runs from the callback handed to it.
    logout_ = new SidebarMenuItem(
        materialIcon(kLogoutIcon, iconColor(false), kIconSize),
        [this] {
            showConfirmation(navigator_, QString(),
                             QStringLiteral("Are you sure to unlink device?"),
                             [methods = methods_] { methods->logout(); });
        },
        this);
    logout_->setObjectName(QStringLiteral("logout"));
    column->addWidget(logout_, 0, Qt::AlignHCenter);

    connect(&ui_, &FunctionalityController::updated, this, &SideNavBar::redraw);
    // Every icon starts in the inactive colour, so this first run sets the logo and highlights the
    // page already current.
    redraw();
}

bool SideNavBar::isHighlighted(const QString& page) const {
    // An unknown page yields an invalid default colour, which differs from the primary one, so the
    // answer is false.
    return drawnColors_.value(page) == AppPalette::primary();
}

void SideNavBar::redraw() {
    logo_->setUrl(store_.store.value()->logo);
    const QString& current = ui_.currentPage.value();
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        // Going from home to orders changes the wanted colour of two icons: home turns inactive
        // and orders primary. The other two are skipped.
        const QColor color = iconColor(it.key() == current);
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

// Lists the current page's icon twice, because the constructor first makes every icon inactive and
// redraw() then replaces the current one. For a page of the bar that is six requests: four page
// icons, the unlink icon and the highlighted one. For any other page the last is left out, giving
// five.
QList<MaterialIconRequest> SideNavBar::firstFrameIcons(const QString& currentPage) {
    QList<MaterialIconRequest> icons;
    QString currentIcon;
    for (const auto& [page, iconName] : pageIcons()) {
        icons.append({iconName, iconColor(false), kIconSize});
        if (page == currentPage) {
            currentIcon = iconName;
        }
    }
    icons.append({kLogoutIcon, iconColor(false), kIconSize});
    if (!currentIcon.isEmpty()) {
        icons.append({currentIcon, iconColor(true), kIconSize});
    }
    return icons;
}

QList<AssetPicture> SideNavBar::firstFramePictures() {
    return {{kLogoStandIn, {}, std::nullopt}};
}
