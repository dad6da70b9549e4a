#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "app/main_window.h"
#include "app/my_app.h"
#include "app/startup.h"
#include "auth/mobile_syncer.h"
#include "components/network_image.h"
#include "components/ovelbtn.h"
#include "components/side_nav_bar.h"
#include "components/sidebar_menu_item.h"
#include "components/title_bar.h"
#include "controllers/functionality_controller.h"
#include "controllers/loader_status_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "fake_tray_icon.h"
#include "navigation/widget_navigator.h"
#include "preferences/local_preferences.h"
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
    ScopedConfigDir config;
    ScopedEnv emulator{"FIRESTORE_EMULATOR_HOST", "127.0.0.1:9"};
    ScopedEnv project{"TALLIMO_FIRESTORE_PROJECT", "tallimo-shell-test"};
    std::shared_ptr<FakeTrayIcon> tray;
    Startup startup;

    explicit Client(bool withTray = true)
        : tray(std::make_shared<FakeTrayIcon>(withTray)),
          startup({QStringLiteral("tallimo-pos")}, {tray, nullptr}) {
        QTRY_VERIFY_WITH_TIMEOUT(startup.window().isVisible(), 5000);
    }
    MyApp& app() { return *qobject_cast<MyApp*>(startup.window().root()); }
    WidgetNavigator& navigator() { return app().navigator(); }
    FunctionalityController& ui() { return Registry::get<FunctionalityController>(); }
    Anchor* openShell() {
        navigator().replaceRoot(Navigator::kShellRoot);
        return qobject_cast<Anchor*>(navigator().currentRoot());
    }
    QString dialogTitle() {
        auto* title = navigator().openWidgets().value(0)
                          ? navigator().openWidgets().last()->findChild<QLabel*>("dialogTitle")
                          : nullptr;
        return title ? title->text() : QString();
    }
    Ovelbtn* dialogButton(const char* name) {
        return navigator().topContent()->findChild<Ovelbtn*>(QString::fromLatin1(name));
    }
};

QStringList labelTextsOf(const QWidget* widget) {
    QStringList texts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    return texts;
}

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
        QVERIFY(client.navigator().notificationWidgets().isEmpty());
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
        loader.message.set(QStringLiteral("still loading"));
        loader.update();
        QVERIFY(syncer->isShowingLoaderAnimation());
    }

    void theShellOpensOnTheSaleScreenAndFollowsTheSideBar() {
        Client client;
        Anchor* shell = client.openShell();
        QVERIFY(shell);
        QVERIFY(shows<Dashboard>(shell));
        QSignalSpy announced(&client.ui(), &FunctionalityController::updated);
        SideNavBar* bar = shell->sideNavBar();
        QVERIFY(bar->isHighlighted(QStringLiteral("dashboard")));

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
            for (const char* other : {"home", "dashboard", "orders", "settings"})
                QCOMPARE(bar->isHighlighted(QString::fromLatin1(other)), qstrcmp(page, other) == 0);
        }
        QCOMPARE(announced.count(), 4);
    }

    void aPageKeepsItsStateWhileSelectedAndStartsAfreshWhenSelectedAgain() {
        Client client;
        Anchor* shell = client.openShell();
        QPointer<QWidget> sale = shell->currentPageWidget();
        client.ui().update();  // another announcement, same page
        QCOMPARE(shell->currentPageWidget(), sale.data());
        client.ui().currentPage.set(QStringLiteral("no-such-page"));
        client.ui().update();  // an unknown name shows the sale screen: still the same one
        QCOMPARE(shell->currentPageWidget(), sale.data());
        shell->sideNavBar()->pageItem(QStringLiteral("home"))->click();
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
        QCOMPARE(labels,
                 (QStringList{"Inventory", "Sales history", "Statistics", "Support", "Settings"}));
        QSignalSpy announced(&client.ui(), &FunctionalityController::updated);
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
        QCOMPARE(announced.count(), 3);
        // The store's name as it was when the bar was built; no logo: the application's own.
        QVERIFY(shell->titleBar()->findChild<QLabel*>("storeName"));
        QCOMPARE(shell->sideNavBar()->logo()->state(), NetworkImage::State::Failed);
    }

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
        QCOMPARE(client.ui().currentPage.value(), page);
        QCOMPARE(announced.count(), 1);
        Anchor* shell = client.openShell();
        QCOMPARE(shell->shownPage(), page);
        if (page == QStringLiteral("stats")) {
            QVERIFY(shows<Stats>(shell));
            for (const char* icon : {"home", "dashboard", "orders", "settings"})
                QVERIFY(!shell->sideNavBar()->isHighlighted(QString::fromLatin1(icon)));
        }
        client.ui().currentPage.set(QStringLiteral("dashboard"));
        client.ui().update();
        Q_EMIT client.tray->entryClicked(key);  // in the shell
        QCOMPARE(shell->shownPage(), page);
    }

    void trayIconPopsTheMenuUpOnALeftPressOnly() {
        Client client;
        Q_EMIT client.tray->pressed(Qt::RightButton);
        QCOMPARE(client.tray->popUps, 0);
        Q_EMIT client.tray->pressed(Qt::LeftButton);
        QCOMPARE(client.tray->popUps, 1);
    }

    void exitAppEndsTheProcessWithCodeZero() {
        Client client;
        QList<int> codes;
        const auto previous = MyApp::exitProcess;
        MyApp::exitProcess = [&codes](int code) { codes.append(code); };
        Q_EMIT client.tray->entryClicked(QStringLiteral("exit_app"));
        MyApp::exitProcess = previous;
        QCOMPARE(codes, QList<int>{0});
    }

    void bothLogoutConfirmationsAskAndCancelChangesNothing() {
        Client client;
        const QString code = *Registry::get<LocalPreferences>().readText("device_id");
        Q_EMIT client.tray->entryClicked(QStringLiteral("logout_window"));
        QCOMPARE(client.navigator().openCount(), 1);
        QCOMPARE(client.dialogTitle(), QStringLiteral("Alert!"));
        QVERIFY(client.navigator().topContent()->findChild<QLabel*>()->text() ==
                QStringLiteral("Are you sure to log out?"));
        Ovelbtn* confirm = client.dialogButton("confirm");
        Ovelbtn* cancel = client.dialogButton("cancel");
        QCOMPARE(confirm->style().backgroundColor, AppPalette::action());
        QCOMPARE(cancel->style().backgroundColor, AppPalette::secondary());
        QCOMPARE(cancel->style().labelColor, AppPalette::primary());
        QCOMPARE(confirm->width(), cancel->width());
        cancel->click();
        QCOMPARE(client.navigator().openCount(), 0);
        QCOMPARE(*Registry::get<LocalPreferences>().readText("device_id"), code);

        Anchor* shell = client.openShell();
        shell->sideNavBar()->logoutItem()->click();
        QCOMPARE(client.navigator().openCount(), 1);
        QCOMPARE(client.dialogTitle(), QString());  // no title line at all
        QVERIFY(client.navigator().topContent()->findChild<QLabel*>()->text() ==
                QStringLiteral("Are you sure to unlink device?"));
        client.dialogButton("cancel")->click();
        QCOMPARE(client.navigator().openCount(), 0);
        QCOMPARE(client.navigator().currentRoot(), shell);
    }

    void withoutATrayTheLinkingScreenAfterALogoutKeepsTheTitleBar() {
        for (const bool withTray : {true, false}) {
            Client client(withTray);
            client.openShell();
            client.navigator().replaceRoot(Navigator::kLinkingRoot);  // as the logout does
            QWidget* root = client.navigator().currentRoot();
            QVERIFY(root->findChild<MobileSyncer*>() || qobject_cast<MobileSyncer*>(root));
            QCOMPARE(root->findChild<TitleBar*>() != nullptr, !withTray);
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
