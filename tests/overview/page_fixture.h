#pragma once

#include <QTemporaryDir>
#include <memory>

#include "charts.h"
#include "components/network_image_cache.h"
#include "composition/state_holders.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "fake_file_chooser.h"
#include "fake_print_dialog_bridge.h"
#include "fake_printer_link.h"
#include "images/image_loader.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "printing/print_cycle.h"
#include "recording_navigator.h"
#include "return_desk_fixture.h"
#include "sale/sale_catalog.h"
#include "settings/app_settings.h"
#include "views/dashboard/anchor.h"

// What a page of the shell finds in the registry: the seven holders, a clock standing at
// `now`, the local preferences in a fresh folder, a recording navigator and a fake printer.
struct PageFixture {
    explicit PageFixture(const QDateTime& now)
        : clock(std::make_shared<FakeClock>(now)),
          navigator(std::make_shared<RecordingNavigator>()),
          printer(std::make_shared<FakePrinterLink>()) {
        Registry& registry = scope.registry();
        registry.put<Clock>(clock);
        registerStateHolders(registry, *clock);
        registry.put<Navigator>(navigator);
        registry.put<PrinterLink>(printer);
        registerPictureServices(registry, std::make_shared<ImageLoader>());
        registry.put(settings);
        openPreferences();
    }

    // Opens the preferences file anew, as a restart of the client does.
    LocalPreferences& openPreferences() {
        if (preferences) {
            preferences->flushed().waitForFinished();
        }
        preferences = std::make_shared<LocalPreferences>(folder.path());
        preferences->load();
        return scope.registry().put(preferences);
    }

    // What a page that prints is given: the fake printer, the navigator, the clock, the holders.
    PrintServices printing() const {
        return {*printer,
                *navigator,
                *clock,
                Registry::get<StoreController>(),
                Registry::get<UserController>(),
                Registry::get<ProductsController>()};
    }

    // What a page of the shell is given: the above, the system's charts and fake dialogs.
    PageServices pages() {
        return {printing(),
                {*navigator, *clock, *preferences, Registry::get<SaleCatalog>(),
                 Registry::get<NetworkImageCache>(), returns.desk},
                charts,
                files,
                printDialog,
                *preferences,
                *settings};
    }

    void setOrders(QList<OrderPtr> orders) {
        auto& holder = Registry::get<OrdersController>();
        holder.orders.set(std::move(orders));
        holder.update();
    }
    void setProducts(QList<ProductPtr> products) {
        Registry::get<ProductsController>().products.set(std::move(products));
    }
    void setStore(const StoreModel& store) {
        Registry::get<StoreController>().store.set(std::make_shared<StoreModel>(store));
    }
    void setUser(const UserModel& user) {
        Registry::get<UserController>().user.set(std::make_shared<UserModel>(user));
    }

    QTemporaryDir folder;
    Desk returns;  // a return desk of its own, for the pages that take returns
    Registry::Scope scope;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<RecordingNavigator> navigator;
    std::shared_ptr<FakePrinterLink> printer;
    std::shared_ptr<LocalPreferences> preferences;
    // The settings file's values (no local printer setting unless a test sets one).
    std::shared_ptr<AppSettings> settings = std::make_shared<AppSettings>();
    QtSalesCharts charts;
    FakeFileChooser files;
    FakePrintDialogBridge printDialog;
};
