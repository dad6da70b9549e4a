/*
 * Builds the frame around the pages and swaps the page inside it. Whoever changes the page sets
 * currentPage on the shared FunctionalityController; its announcement runs showCurrentPage(),
 * which resolves the name, drops the old page and has createPage() build the new one. Pages are
 * not kept for later, so what must outlast a switch has to live in the controllers or services.
 */
#include "views/dashboard/anchor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "components/focus_ring.h"
#include "components/queue_indicator.h"
#include "components/side_nav_bar.h"
#include "components/title_bar.h"
#include "controllers/functionality_controller.h"
#include "controllers/page_names.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "display/customer_display_switch.h"
#include "platform/navigator.h"
#include "styles/colors.h"
#include "sync/live_status.h"
#include "sync/sale_queue_status.h"
#include "views/customer_display/customer_display_menu.h"
#include "views/dashboard/sub_pages/dashboard.h"
#include "views/home/home.h"
#include "views/orders/order_history.h"
#include "views/stats/stats.h"
#include "views/system/settings.h"

QWidget* createPage(const QString& page, const PageServices& services, QWidget* parent) {
    // Resolved here as well, so a caller may pass a name that has not been through
    // Pages::resolve().
    const QString shown = Pages::resolve(page);
    if (shown == Pages::kHome)
        return new Home(services.printing.clock, services.preferences, parent);
    if (shown == Pages::kStats)
        return new Stats(services.printing.clock, services.charts, parent);
    if (shown == Pages::kOrders)
        return new OrderHistory(services, parent);
    if (shown == Pages::kSettings)
        return new SettingsPage(services, parent);
    return new Dashboard(services.sale, parent);
}

// The services are copied, but several of their members are references, so the objects behind
// those must outlive the shell. The title bar is given ui_, which therefore has to stay declared
// before it.
Anchor::Anchor(const PageServices& services, QWidget* parent)
    : QWidget(parent),
      services_(services),
      ui_(Registry::get<FunctionalityController>()),
      titleBar_(new TitleBar(Registry::get<StoreController>(), ui_, this)),
      sideNavBar_(new SideNavBar(services.printing.navigator, this)) {
    // A plain child widget does not fill its own background; without this the palette colour set
    // below would not be painted.
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, AppPalette::background());
    setPalette(shade);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(titleBar_);
    addCustomerDisplayEntry(*titleBar_->menu(), Registry::get<CustomerDisplaySwitch>());
    // Where this till's sales are, and whether live updates hold, always in sight.
    titleBar_->addIndicator(new QueueIndicator(Registry::get<SaleQueueStatus>(),
                                               Registry::get<LiveStatus>(),
                                               services.printing.navigator, titleBar_));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sideNavBar_);
    // Must exist before the first showCurrentPage() below, which adds the page to it.
    pageArea_ = new QVBoxLayout;
    pageArea_->setContentsMargins(0, 0, 0, 0);
    row->addLayout(pageArea_, 1);
    column->addLayout(row, 1);

    connect(&ui_, &FunctionalityController::updated, this, &Anchor::showCurrentPage);
    // Builds the first page without waiting for an announcement.
    showCurrentPage();
    // Where the keyboard focus is, on every control of every page.
    new FocusRing(this);
}

void Anchor::showCurrentPage() {
    const QString wanted = Pages::resolve(ui_.currentPage.value());
    // The holder announces other changes too, such as the list view or the on-screen keyboard.
    // Without this test each of them would rebuild the page and lose its state.
    if (page_ && wanted == shownPage_)
        return;
    if (page_) {
        // Later: the announcement may come from a control on the page being replaced.
        page_->hide();
        // Until the event loop deletes it, the old page is still in the layout beside the new one;
        // being hidden, it takes no room there.
        page_->deleteLater();
    }
    // Noted before the new page is built: while a page is being replaced, an announcement made
    // during that building then returns early and does not build a second one.
    shownPage_ = wanted;
    page_ = createPage(wanted, services_, this);
    page_->setObjectName(wanted);
    pageArea_->addWidget(page_);
}
