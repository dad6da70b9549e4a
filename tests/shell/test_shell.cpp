/*
 * Starts the whole client in the test process, with a fake tray icon and a throwaway
 * configuration, and operates it through its side bar, title bar, tray entries and keyboard. Each
 * test makes its own Client, which opens on the linking screen; openShell then swaps in the shell
 * without any linking. Data reaches the pages through the controllers in the Registry: a test sets
 * a value, and update() announces it to what is already on screen. Values set before openShell
 * need no announcement, because the shell is built afterwards and reads them then.
 */
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include "app/main_window.h"
#include "app/my_app.h"
#include "app/startup.h"
#include "auth/mobile_syncer.h"
#include "components/category_strip.h"
#include "components/count_up_label.h"
#include "components/data_grid_view.h"
#include "components/focus_ring.h"
#include "components/home_container.h"
#include "components/network_image.h"
#include "components/ovelbtn.h"
#include "components/product_grid_view.h"
#include "components/side_nav_bar.h"
#include "components/sidebar_menu_item.h"
#include "components/title_bar.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/loader_status_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/page_names.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "display/customer_display_switch.h"
#include "fake_tray_icon.h"
#include "navigation/widget_navigator.h"
#include "preferences/local_preferences.h"
#include "sale/product_tiles_model.h"
#include "sale/sale_screen_actions.h"
#include "test_environment.h"
#include "views/dashboard/anchor.h"
#include "views/dashboard/sub_pages/dashboard.h"
#include "views/home/home.h"
#include "views/orders/order_history.h"
#include "views/stats/stats.h"
#include "views/system/settings.h"

namespace {
// The client started as in the shop, against a database that never answers: the linking
// screen keeps searching and failing quietly, the shell is opened by hand.
struct Client {
    // The order of the members matters. The configuration directory and both variables have to be
    // in place before Startup, the last member, is constructed, and in reverse order they outlive
    // it.
    ScopedConfigDir config;
    ScopedEnv emulator{"FIRESTORE_EMULATOR_HOST", "127.0.0.1:9"};
    ScopedEnv project{"TALLIMO_FIRESTORE_PROJECT", "tallimo-shell-test"};
    // Shared with Startup, so a signal the test emits on this object is the one the client listens
    // to.
    std::shared_ptr<FakeTrayIcon> tray;
    Startup startup;

    // False stands for a desktop without a system tray.
    explicit Client(bool withTray = true)
        : tray(std::make_shared<FakeTrayIcon>(withTray)),
          startup({QStringLiteral("tallimo-pos")}, {tray, nullptr}) {
        // Up to five seconds for the window to appear. The exposure check and the short wait after
        // it let the work queued behind the first frame run before a test looks at the client.
        QTRY_VERIFY_WITH_TIMEOUT(startup.window().isVisible(), 5000);
        // What follows the first frame (the low-stock watcher among it) is in place.
        QVERIFY(QTest::qWaitForWindowExposed(&startup.window()));
        QTest::qWait(20);
    }
    // Dereferenced without a check, so the window's root must be a MyApp by now; the constructor's
    // waits come first for that reason.
    MyApp& app() { return *qobject_cast<MyApp*>(startup.window().root()); }
    WidgetNavigator& navigator() { return app().navigator(); }
    FunctionalityController& ui() { return Registry::get<FunctionalityController>(); }
    // Goes straight to the shell as if the device were linked. The result is null if the new root
    // is no Anchor, which the first shell test verifies.
    Anchor* openShell() {
        navigator().replaceRoot(Navigator::kShellRoot);
        return qobject_cast<Anchor*>(navigator().currentRoot());
    }
    // value(0) is null for an empty list, which guards the call of last(). An empty result means
    // either no dialog or a dialog without a title line, so callers check openCount first.
    QString dialogTitle() {
        auto* title = navigator().openWidgets().value(0)
                          ? navigator().openWidgets().last()->findChild<QLabel*>("dialogTitle")
                          : nullptr;
        return title ? title->text() : QString();
    }
    // Needs an open dialog, since the top content is used directly. An unknown name gives null.
    Ovelbtn* dialogButton(const char* name) {
        return navigator().topContent()->findChild<Ovelbtn*>(QString::fromLatin1(name));
    }
};

// Collects from every depth, because the labels sit inside nested layouts and containers.
QStringList labelTextsOf(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

// True when the page on display is of the given type, which is stricter than comparing page names.
template <typename Page>
bool shows(Anchor* shell) {
    return qobject_cast<Page*>(shell->currentPageWidget()) != nullptr;
}
}  // namespace

class TestShell : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // The running client names a product that a sale took to the low-stock threshold.
    void aSaleToTheLowStockThresholdIsNotified() {
        Client client;
        auto product = std::make_shared<ProductModel>();
        product->productId = QStringLiteral("p1");
        product->name = QStringLiteral("Cooking Oil");
        product->quantity = QStringLiteral("6");
        auto& products = Registry::get<ProductsController>();
        products.products.set({product});
        products.update();
        // Six in stock is still above the threshold, so the first announcement must stay quiet.
        QVERIFY(client.navigator().notificationWidgets().isEmpty());
        // The controller's list holds this very object, so changing it is enough and only update()
        // has to follow. The step from 6 to 5 raises exactly one notification.
        product->quantity = QStringLiteral("5");
        products.update();
        QCOMPARE(client.navigator().notificationWidgets().size(), 1);
        QVERIFY(labelTextsOf(client.navigator().notificationWidgets().first())
                    .contains(QStringLiteral("Cooking Oil: 5 left")));
    }

    void opensOnTheTitleBarAboveTheLinkingScreen() {
        Client client;
        QWidget* start = client.navigator().currentRoot();
        QVERIFY(start->findChild<TitleBar*>());
        QVERIFY(start->findChild<MobileSyncer*>());
        // Code that asks the registry for the Navigator interface must get the same object that
        // shows the screens, not a second one.
        QVERIFY(Registry::current().find<Navigator>() == &client.navigator());
    }

    void theLinkingScreenAnimatesWhileLoadingAndShowsOtherMessages() {
        Client client;
        MobileSyncer* syncer = client.navigator().currentRoot()->findChild<MobileSyncer*>();
        auto& loader = Registry::get<LoaderStatusController>();
        QVERIFY(syncer->isShowingLoaderAnimation());  // the start text "loading..."
        loader.message.set(QStringLiteral("Fetching products..."));
        QVERIFY(syncer->isShowingLoaderAnimation());  // nothing redraws before the announcement
        loader.update();
        QVERIFY(!syncer->isShowingLoaderAnimation());
        QCOMPARE(syncer->loaderText(), QStringLiteral("Fetching products..."));
        // Animates although it differs from the start text: the word "loading" within a message is
        // enough, while "Fetching products..." is shown as it is.
        loader.message.set(QStringLiteral("still loading"));
        loader.update();
        QVERIFY(syncer->isShowingLoaderAnimation());
    }

    void theShellOpensOnTheSaleScreenAndFollowsTheSideBar() {
        Client client;
        Anchor* shell = client.openShell();
        QVERIFY(shell);
        QVERIFY(shows<Dashboard>(shell));
        // Made after the shell is open, so only the announcements caused by the clicks below are
        // counted.
        QSignalSpy announced(&client.ui(), &FunctionalityController::updated);
        SideNavBar* bar = shell->sideNavBar();
        QVERIFY(bar->isHighlighted(QStringLiteral("dashboard")));

        // Starts with home and ends with dashboard, so each click moves to a page other than the
        // one on display.
        const std::pair<const char*, std::function<bool()>> steps[] = {
            {"home", [&] { return shows<Home>(shell); }},
            {"orders", [&] { return shows<OrderHistory>(shell); }},
            {"settings", [&] { return shows<SettingsPage>(shell); }},
            {"dashboard", [&] { return shows<Dashboard>(shell); }},
        };
        for (const auto& [page, check] : steps) {
            bar->pageItem(QString::fromLatin1(page))->click();
            QCOMPARE(client.ui().currentPage.value(), QString::fromLatin1(page));
            QVERIFY2(check(), page);
            // Exactly one of the four entries may be highlighted: the clicked one turns on and the
            // previous one off.
            for (const char* other : {"home", "dashboard", "orders", "settings"})
                QCOMPARE(bar->isHighlighted(QString::fromLatin1(other)), qstrcmp(page, other) == 0);
        }
        // One announcement per click. A second one would make every listener redraw twice.
        QCOMPARE(announced.count(), 4);
    }

    // In the shell the keyboard starts on the sale screen, not on the title bar's Close; the
    // focus is drawn wherever Tab takes it; Enter opens the payment from the side bar; the
    // title bar follows a store renamed on the phone.
    void theShellAtTheCounter() {
        Client client;
        auto store = std::make_shared<StoreModel>();
        store->name = QStringLiteral("Kabwata Corner Shop");
        // Set without update(), since the shell that will show the name is not built yet.
        Registry::get<StoreController>().store.set(store);
        auto cola = std::make_shared<ProductModel>();
        cola->productId = QStringLiteral("p1");
        cola->name = QStringLiteral("Cola");
        cola->price = QStringLiteral("10");
        cola->barcode = QStringLiteral("600123");
        cola->quantity = QStringLiteral("5");
        cola->tax = QStringLiteral("0");
        Registry::get<ProductsController>().products.set({cola});
        Anchor* shell = client.openShell();
        MainWindow& window = client.startup.window();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* sale = qobject_cast<Dashboard*>(shell->currentPageWidget());
        QVERIFY(sale);
        // The focus may arrive only after the window has become active, hence the wait instead of
        // a single check.
        QTRY_VERIFY(sale->hasFocus());
        // With a focus policy of NoFocus neither Tab nor a click can leave the keyboard on these
        // buttons, where Space or Enter might close the till.
        for (const char* name : {"minimise", "close"})
            QCOMPARE(shell->findChild<QToolButton*>(name)->focusPolicy(), Qt::NoFocus);

        // Keys are sent to whichever widget holds the focus, as the real keyboard would do, so the
        // test also covers how the shell passes them on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused && sale->isAncestorOf(focused));
        auto* ring = shell->findChild<FocusRing*>();
        QVERIFY(ring);
        // The ring must have moved along with the focus to the widget Tab reached inside the sale
        // page.
        QCOMPARE(ring->target(), focused);

        // A scan and Enter with the focus on the side bar.
        shell->sideNavBar()->pageItem(QStringLiteral("dashboard"))->setFocus();
        // The digits of the barcode are typed while a side bar entry has the focus and must still
        // reach the sale.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("600123"));
        // The first Enter ends the scan and puts Cola into the cart as one line. The second finds
        // no code waiting and opens the payment, which Escape closes again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(Registry::get<CartController>().cartItems.value().size(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(client.navigator().openCount(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(client.navigator().openCount(), 0);

        // A copy with the new name replaces the store, as a change from outside would. The label
        // must follow the controller's current store instead of holding on to the first object.
        auto renamed = std::make_shared<StoreModel>(*store);
        renamed->name = QStringLiteral("Kabwata Corner Shop II");
        Registry::get<StoreController>().store.set(renamed);
        Registry::get<StoreController>().update();
        QCOMPARE(shell->findChild<QLabel*>(QStringLiteral("storeName"))->text(),
                 QStringLiteral("Kabwata Corner Shop II"));
    }

    void aPageKeepsItsStateWhileSelectedAndStartsAfreshWhenSelectedAgain() {
        Client client;
        Anchor* shell = client.openShell();
        // A guarded pointer: it still names the first page while that lives and turns null once it
        // is destroyed.
        QPointer<QWidget> sale = shell->currentPageWidget();
        client.ui().update();  // another announcement, same page
        // Rebuilding the page here would lose whatever the cashier had entered, so an announcement
        // that leaves the page unchanged must keep the same widget.
        QCOMPARE(shell->currentPageWidget(), sale.data());
        client.ui().currentPage.set(QStringLiteral("no-such-page"));
        client.ui().update();  // an unknown name shows the sale screen: still the same one
        QCOMPARE(shell->currentPageWidget(), sale.data());
        shell->sideNavBar()->pageItem(QStringLiteral("home"))->click();
        // The page left behind is destroyed, perhaps only when the event loop runs. The dashboard
        // selected next therefore cannot be the old one.
        QTRY_VERIFY(!sale);
        shell->sideNavBar()->pageItem(QStringLiteral("dashboard"))->click();
        QVERIFY(shows<Dashboard>(shell));
    }

    void titleBarMenuSelectsPagesOrOnlyCloses() {
        Client client;
        Anchor* shell = client.openShell();
        QMenu* menu = shell->titleBar()->menu();
        QStringList labels;
        for (QAction* action : menu->actions())
            labels << action->text();
        // The order is fixed here because the entries below are reached by index.
        QCOMPARE(labels, (QStringList{"Inventory", "Sales history", "Statistics", "Support",
                                      "Settings", "Customer display"}));
        QSignalSpy announced(&client.ui(), &FunctionalityController::updated);
        // These two entries select nothing: no announcement follows and the sale screen stays.
        menu->actions().at(0)->trigger();  // Inventory
        menu->actions().at(3)->trigger();  // Support
        QCOMPARE(announced.count(), 0);
        QVERIFY(shows<Dashboard>(shell));
        menu->actions().at(1)->trigger();
        QVERIFY(shows<OrderHistory>(shell));
        menu->actions().at(2)->trigger();
        QVERIFY(shows<Stats>(shell));
        menu->actions().at(4)->trigger();
        QVERIFY(shows<SettingsPage>(shell));
        // Sales history, Statistics and Settings announce once each.
        QCOMPARE(announced.count(), 3);
        // "Customer display" switches the display, ticked while it is wanted.
        auto& display = Registry::get<CustomerDisplaySwitch>();
        // Triggered twice, on and off again, so the tick and the wanted value are seen to move
        // together and the display ends up off.
        menu->actions().at(5)->trigger();
        QVERIFY(display.wanted.value());
        QVERIFY(menu->actions().at(5)->isChecked());
        menu->actions().at(5)->trigger();
        QVERIFY(!display.wanted.value());
        // The store's name as it was when the bar was built; no logo: the application's own.
        QVERIFY(shell->titleBar()->findChild<QLabel*>("storeName"));
        // No store logo was set, so the image reports Failed.
        QCOMPARE(shell->sideNavBar()->logo()->state(), NetworkImage::State::Failed);
    }

    // The keys of the tray entries differ from the page names, so each row pairs an entry with the
    // page it must select.
    void trayEntriesSelectPagesWhateverScreenIsShown_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("page");
        QTest::newRow("home") << "home_window"
                              << "home";
        QTest::newRow("sales") << "sales_window"
                               << "orders";
        QTest::newRow("statistics") << "statistics_window"
                                    << "stats";
    }
    void trayEntriesSelectPagesWhateverScreenIsShown() {
        QFETCH(QString, key);
        QFETCH(QString, page);
        Client client;
        QSignalSpy announced(&client.ui(), &FunctionalityController::updated);
        Q_EMIT client.tray->entryClicked(key);  // on the linking screen
        // On the linking screen there is no page to switch, but the choice is stored and
        // announced. The shell opened next starts on it instead of the sale screen.
        QCOMPARE(client.ui().currentPage.value(), page);
        QCOMPARE(announced.count(), 1);
        Anchor* shell = client.openShell();
        QCOMPARE(shell->shownPage(), page);
        if (page == QStringLiteral("stats")) {
            QVERIFY(shows<Stats>(shell));
            // Statistics has no entry of its own in the side bar, so none of the four may stay
            // highlighted.
            for (const char* icon : {"home", "dashboard", "orders", "settings"})
                QVERIFY(!shell->sideNavBar()->isHighlighted(QString::fromLatin1(icon)));
        }
        // Moves to the sale screen first; otherwise the second click on the tray entry would find
        // its page already shown and prove nothing.
        client.ui().currentPage.set(QStringLiteral("dashboard"));
        client.ui().update();
        Q_EMIT client.tray->entryClicked(key);  // in the shell
        QCOMPARE(shell->shownPage(), page);
    }

    void trayIconPopsTheMenuUpOnALeftPressOnly() {
        Client client;
        Q_EMIT client.tray->pressed(Qt::RightButton);
        // The right button must not count, so the left press afterwards makes the first pop-up and
        // not the second.
        QCOMPARE(client.tray->popUps, 0);
        Q_EMIT client.tray->pressed(Qt::LeftButton);
        QCOMPARE(client.tray->popUps, 1);
    }

    void exitAppEndsTheProcessWithCodeZero() {
        Client client;
        QList<int> codes;
        // exitProcess belongs to the class and outlives this test. It is swapped for a recorder so
        // that the test process survives, and put back before the comparison, which would leave
        // the function early on failure.
        const auto previous = MyApp::exitProcess;
        MyApp::exitProcess = [&codes](int code) { codes.append(code); };
        Q_EMIT client.tray->entryClicked(QStringLiteral("exit_app"));
        MyApp::exitProcess = previous;
        // The list must hold a single zero, so a repeated exit would fail as well.
        QCOMPARE(codes, QList<int>{0});
    }

    void bothLogoutConfirmationsAskAndCancelChangesNothing() {
        Client client;
        // The stored device code stands for the link. It is read before the dialog opens and
        // compared after Cancel, since a logout that went ahead would touch it.
        const QString code = *Registry::get<LocalPreferences>().readText("device_id");
        Q_EMIT client.tray->entryClicked(QStringLiteral("logout_window"));
        QCOMPARE(client.navigator().openCount(), 1);
        QCOMPARE(client.dialogTitle(), QStringLiteral("Alert!"));
        QVERIFY(client.navigator().topContent()->findChild<QLabel*>()->text() ==
                QStringLiteral("Are you sure to log out?"));
        Ovelbtn* confirm = client.dialogButton("confirm");
        Ovelbtn* cancel = client.dialogButton("cancel");
        // The two buttons must be told apart by colour, the confirming one in the action colour,
        // yet be equally wide.
        QCOMPARE(confirm->style().backgroundColor, AppPalette::action());
        QCOMPARE(cancel->style().backgroundColor, AppPalette::secondary());
        QCOMPARE(cancel->style().labelColor, AppPalette::primary());
        QCOMPARE(confirm->width(), cancel->width());
        cancel->click();
        QCOMPARE(client.navigator().openCount(), 0);
        QCOMPARE(*Registry::get<LocalPreferences>().readText("device_id"), code);

        Anchor* shell = client.openShell();
        // The side bar's entry asks a different question from the tray's and has no title line, so
        // dialogTitle returns an empty string although a dialog is open.
        shell->sideNavBar()->logoutItem()->click();
        QCOMPARE(client.navigator().openCount(), 1);
        QCOMPARE(client.dialogTitle(), QString());  // no title line at all
        QVERIFY(client.navigator().topContent()->findChild<QLabel*>()->text() ==
                QStringLiteral("Are you sure to unlink device?"));
        client.dialogButton("cancel")->click();
        QCOMPARE(client.navigator().openCount(), 0);
        // Compares pointers: the very same shell must still be there, not a newly built one.
        QCOMPARE(client.navigator().currentRoot(), shell);
    }

    void withoutATrayTheLinkingScreenAfterALogoutKeepsTheTitleBar() {
        // The client of the first round is destroyed at the end of the loop body, before the next
        // one starts, so the two do not share the registry.
        for (const bool withTray : {true, false}) {
            Client client(withTray);
            client.openShell();
            client.navigator().replaceRoot(Navigator::kLinkingRoot);  // as the logout does
            QWidget* root = client.navigator().currentRoot();
            // The linking screen may be the root itself or lie inside a root that adds the title
            // bar, so both are accepted.
            QVERIFY(root->findChild<MobileSyncer*>() || qobject_cast<MobileSyncer*>(root));
            // With a tray the bar must be absent after a logout, without one it must be present.
            // The first screen after a start differs: it has the bar even with a tray.
            QCOMPARE(root->findChild<TitleBar*>() != nullptr, !withTray);
        }
    }

    // Each size runs with a fresh client, so a layout widened by one cannot affect the other.
    void everyPageFitsSmallAndLargeWindows_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024 x 700") << QSize(1024, 700);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }
    void everyPageFitsSmallAndLargeWindows() {
        QFETCH(QSize, size);
        Client client;
        // A shop's worth of texts: long names, five categories, sales and a cart line.
        QList<ProductPtr> products;
        // The remainder of i by 5 spreads the categories evenly, twelve products each: product 7
        // gives 2, which is "Household".
        for (int i = 0; i < 60; ++i) {
            auto product = std::make_shared<ProductModel>();
            product->productId = QStringLiteral("p%1").arg(i);
            product->name = QStringLiteral("Mazoe Orange Crush Concentrate %1 litres").arg(i);
            product->price = QStringLiteral("1234.50");
            product->quantity = QStringLiteral("120");
            product->tax = QStringLiteral("16");
            product->category = QStringList{"Groceries", "Beverages", "Household", "Personal Care",
                                            "Snacks"}[i % 5];
            products << product;
        }
        Registry::get<ProductsController>().products.set(products);
        QList<OrderPtr> orders;
        // Enough rows to make the history scroll downwards, so the vertical bar takes its share of
        // the width too.
        for (int i = 0; i < 300; ++i) {
            auto order = std::make_shared<OrderModel>();
            order->orderNo = QStringLiteral("20261201120000-%1").arg(i);
            order->datetime = QStringLiteral("2026-12-01 12:00:00.000");
            order->total = Money::whole(123456) + Money::fromUnits(75, 2);
            order->customer = QStringLiteral("Chanda Phiri");
            orders << order;
        }
        Registry::get<OrdersController>().orders.set(orders);
        auto store = std::make_shared<StoreModel>();
        store->name = QStringLiteral("Kabwata Corner Shop and General Dealers");
        store->description = QStringLiteral(
            "Groceries, drinks, household goods and airtime for "
            "the neighbourhood, open seven days a week");
        store->email = QStringLiteral("kabwata.corner.shop@example.com");
        Registry::get<StoreController>().store.set(store);
        Anchor* shell = client.openShell();
        MainWindow& window = client.startup.window();
        // A maximised window would not keep the size asked for, so it is brought back to normal
        // before resizing.
        window.showNormal();
        window.resize(size);
        client.ui().isKeyboardVisible.set(true);  // the sale screen at its widest
        for (const char* page : {"home", "dashboard", "orders", "stats", "settings"}) {
            Pages::select(client.ui(), QString::fromLatin1(page));
            QWidget* shown = shell->currentPageWidget();
            QTRY_VERIFY(shown->isVisible());
            // Lets pending layout requests run. Before that the sizes read below could still be
            // those of the previous page.
            QCoreApplication::processEvents();
            // A page whose minimum is too large pushes the window wider instead of being cut, so
            // the window's own size is the first thing to check.
            QVERIFY2(
                window.size() == size,
                qPrintable(
                    QStringLiteral("%1 makes the window %2 wide").arg(page).arg(window.width())));
            // Catches the opposite case, where the window holds its size but the page is squeezed
            // below what it needs.
            QVERIFY2(shown->minimumSizeHint().width() <= shown->width(),
                     qPrintable(QStringLiteral("%1 needs %2 px, has %3")
                                    .arg(page)
                                    .arg(shown->minimumSizeHint().width())
                                    .arg(shown->width())));
            QVERIFY(shown->geometry().right() < window.width());
            // No page scrolls sideways (the history's sales columns alone do, by design).
            for (const QAbstractScrollArea* area : shown->findChildren<QAbstractScrollArea*>()) {
                if (area->objectName() == QStringLiteral("historyScrollingColumns"))
                    continue;
                QVERIFY2(!area->horizontalScrollBar()->isVisible(),
                         qPrintable(QStringLiteral("%1: %2 scrolls sideways")
                                        .arg(page, area->metaObject()->className())));
            }
        }
        // The sale screen's tiles take the width: as many columns as fit, none too narrow.
        Pages::select(client.ui(), QStringLiteral("dashboard"));
        auto* sale = qobject_cast<Dashboard*>(shell->currentPageWidget());
        QTRY_VERIFY(sale && sale->isVisible());
        QCoreApplication::processEvents();
        const ProductTilesModel& grid = sale->tiles()->tiles();
        // Whole pixels per tile. From twice the minimum width on, twice as many tiles would fit,
        // so the range below proves that the columns fill the row without getting too narrow.
        const int tileWidth = sale->tiles()->viewport()->width() / grid.tilesPerRow();
        QVERIFY2(
            tileWidth >= ProductGridView::kMinTileWidth &&
                tileWidth < 2 * ProductGridView::kMinTileWidth,
            qPrintable(QStringLiteral("%1 tiles of %2 px").arg(grid.tilesPerRow()).arg(tileWidth)));
        // Two checks in one: more than four tiles in a row at 1920, at most four at 1024.
        QCOMPARE(grid.tilesPerRow() > 4, size.width() >= 1920);
        // The chips scroll by the wheel, without a scroll bar cutting them.
        QVERIFY(
            !sale->categoryStrip()->findChild<QScrollArea*>()->horizontalScrollBar()->isVisible());
        // The table: every column in sight, the price whole.
        sale::tapViewSwitch(client.ui());
        QTRY_VERIFY(sale->table() && sale->table()->isVisible());
        QCoreApplication::processEvents();
        QHeaderView* header = sale->table()->horizontalHeader();
        // Left edge of the last column plus its width gives the end of all columns, which must lie
        // within the viewport.
        const int right = header->sectionViewportPosition(header->count() - 1) +
                          header->sectionSize(header->count() - 1);
        QVERIFY2(right <= sale->table()->viewport()->width(),
                 qPrintable(QStringLiteral("columns end at %1 of %2")
                                .arg(right)
                                .arg(sale->table()->viewport()->width())));
        // Column 3 holds the price. The text as the model delivers it, plus 8 pixels of margin,
        // must fit the column, or the end of the price would be cut off.
        const QString price = sale->table()->model()->index(0, 3).data().toString();
        QVERIFY2(
            sale->table()->fontMetrics().horizontalAdvance(price) + 8 <= header->sectionSize(3),
            qPrintable(price));
        sale::tapViewSwitch(client.ui());
        // The overview's tiles: those of a row equally wide, every figure shown whole.
        Pages::select(client.ui(), QStringLiteral("home"));
        auto* home = qobject_cast<Home*>(shell->currentPageWidget());
        QTRY_VERIFY(home && home->isVisible());
        QCoreApplication::processEvents();
        const QList<HomeContainer*> tiles = home->figureTiles();
        // Compares each tile with its left neighbour. The fifth (index 4) has none, as the first
        // row holds four, so the rows may differ in tile width.
        for (qsizetype i = 1; i < tiles.size(); ++i) {
            if (i != 4) {  // the second row starts at the fifth tile
                QCOMPARE(tiles[i]->width(), tiles[i - 1]->width());
            }
        }
        for (HomeContainer* tile : tiles) {
            CountUpLabel* value = tile->valueLabel();
            // Measures the figure in the label's own font against the room inside its margins, so
            // a long amount cannot be cut without notice.
            QVERIFY2(value->fontMetrics().horizontalAdvance(value->value()) <=
                         value->contentsRect().width(),
                     qPrintable(value->value()));
        }
    }

    void closeButtonClosesTheWindow() {
        Client client;
        Anchor* shell = client.openShell();
        // The test process must outlive the window it closes.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        shell->titleBar()->findChild<QToolButton*>("close")->click();
        QVERIFY(!client.startup.window().isVisible());
    }
};

QTEST_MAIN(TestShell)
#include "test_shell.moc"
