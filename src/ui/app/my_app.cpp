/*
 * Builds the root widget of the application and joins the start-up services to the screens. The
 * constructor sets the theme, creates and registers the navigator, fills the two service bundles
 * that refer to it, and hands those bundles to the screen factories before a root is shown. Tray
 * signals are connected at the first show event and end in onTrayEntry, which changes the page,
 * asks before a log-out or ends the event loop.
 */
#include "app/my_app.h"

#include <QApplication>
#include <QVBoxLayout>

#include "app/navigator_setup.h"
#include "auth/mobile_syncer.h"
#include "checkout/return_desk.h"
#include "components/confirmation_dialog.h"
#include "components/scroll_behaviour.h"
#include "components/title_bar.h"
#include "controllers/functionality_controller.h"
#include "controllers/page_names.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "helpers/methods.h"
#include "navigation/widget_navigator.h"
#include "platform/tray_icon.h"
#include "styles/colors.h"

namespace {
void applyTheme() {
    // Starts from the current palette, so the roles not set below keep their values.
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, AppPalette::primary());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, AppPalette::primary());
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0x21, 0x21, 0x21));
    palette.setColor(QPalette::Text, QColor(0x21, 0x21, 0x21));
    QApplication::setPalette(palette);
}
}  // namespace

// The page has no parent yet, so whoever receives it must take ownership; the bar and the linking
// screen are its children and go with it. The stretch of 1 gives the linking screen all the height
// the bar leaves.
QWidget* createStartPage(const LinkingServices& services) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TitleBar(Registry::get<StoreController>(),
                                   Registry::get<FunctionalityController>(), page));
    column->addWidget(new MobileSyncer(services, page), 1);
    return page;
}

MyApp::MyApp(const ShellServices& services, FirstScreen first, QWidget* parent)
    : QWidget(parent), tray_(services.tray) {
    setWindowTitle(QStringLiteral("Tallimo POS"));
    applyTheme();
    MyCustomScrollBehavior::install();
    // Set only when empty, so a function assigned before construction stays in force.
    if (!exitProcess)
        exitProcess = [](int code) { QCoreApplication::exit(code); };

    // Comes before both bundles because they dereference it. One object is registered under two
    // types, so lookups by interface and by concrete class reach the same navigator.
    navigator_ = std::make_shared<WidgetNavigator>(*this);
    Registry& registry = Registry::current();
    registry.put<Navigator>(navigator_);
    registry.put<WidgetNavigator>(navigator_);
    pages_.emplace(PageServices{
        PrintServices{services.printerLink, *navigator_, services.clock,
                      Registry::get<StoreController>(), Registry::get<UserController>(),
                      Registry::get<ProductsController>()},
        SaleScreenServices{*navigator_, services.clock, services.preferences, services.catalog,
                           services.pictures, Registry::get<ReturnDesk>()},
        services.charts, services.files, services.printDialog, services.preferences,
        services.settings});
    linking_.emplace(LinkingServices{
        services.cloud, services.binding, services.preferences,
        DeviceConnectionHelper::Services{services.cloud, services.binding, services.account,
                                         services.queue, &services.live, *navigator_}});
    // The registered root factories keep references to both bundles and run later, so neither
    // optional may be reset while the navigator can still build a root.
    setUpNavigator(*navigator_, *linking_, *pages_, tray_);
    // After the navigator: the tray's log-out confirmation goes through it.
    methods_ = new Methods(this);
    if (first == FirstScreen::StartPage) {
        navigator_->showRoot(createStartPage(*linking_));
    }
}

MyApp::~MyApp() = default;

void MyApp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    listenToTray();
}

void MyApp::listenToTray() {
    // A widget can be shown many times; without this guard each show would add connections, and
    // one click would act repeatedly.
    if (listening_)
        return;
    listening_ = true;
    TrayIcon* tray = &tray_;
    // Both connections end with this object, so the tray forgets the listener when it goes.
    connect(tray, &TrayIcon::pressed, this, [tray](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            tray->popUpMenu();
    });
    connect(tray, &TrayIcon::entryClicked, this, &MyApp::onTrayEntry);
}

void MyApp::onTrayEntry(const QString& key) {
    // Keys and page names differ: "sales_window" selects Pages::kOrders. An unknown key does
    // nothing.
    FunctionalityController& ui = Registry::get<FunctionalityController>();
    if (key == QStringLiteral("home_window")) {
        Pages::select(ui, Pages::kHome);
    } else if (key == QStringLiteral("sales_window")) {
        Pages::select(ui, Pages::kOrders);
    } else if (key == QStringLiteral("statistics_window")) {
        Pages::select(ui, Pages::kStats);
    } else if (key == QStringLiteral("logout_window")) {
        showConfirmation(*navigator_, QStringLiteral("Alert!"),
                         QStringLiteral("Are you sure to log out?"),
                         [methods = methods_] { methods->logout(); });
    } else if (key == QStringLiteral("exit_app")) {
        exitProcess(0);
    }
}
