/*
 * Fills a registry with what a till needs on its own computer. The cloud client, preferences,
 * printer link and receipt printer are added only where the registry has none, so a test can put
 * its own in first. The storage, returns and checkout registrations run afterwards in every case.
 */
#include "local_till.h"

#include "checkout/receipt_printer.h"
#include "cloud/firestore_client.h"
#include "composition/returns_setup.h"
#include "composition/till_composition.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "fake_printer_link.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "preferences/local_preferences.h"

void installLocalTill(Registry& registry, const QString& folder, BackoffTiming timing) {
    if (!registry.find<FirestoreClient>()) {
        FirestoreConfig nowhere;
        nowhere.projectId = QStringLiteral("no-project");
        nowhere.emulatorHost = QStringLiteral("127.0.0.1:9");
        registry.put(std::make_shared<FirestoreClient>(nowhere));
    }
    if (!registry.find<LocalPreferences>()) {
        auto& preferences = registry.put(std::make_shared<LocalPreferences>(folder));
        // Only preferences made here are loaded; ones already registered are used as they stand.
        preferences.load();
    }
    if (!registry.find<ReceiptPrinter>()) {
        if (!registry.find<PrinterLink>()) {
            // No printer in reach: every receipt fails to print.
            auto nowhere = std::make_shared<FakePrinterLink>();
            nowhere->failConnect = true;
            registry.put<PrinterLink>(nowhere);
        }
        // Navigator and Clock are dereferenced here, so they must be registered before this point.
        registry.put<ReceiptPrinter>(std::make_shared<StorePrinter>(
            PrintServices{*registry.find<PrinterLink>(), *registry.find<Navigator>(),
                          *registry.find<Clock>(), Registry::get<StoreController>(),
                          Registry::get<UserController>(), Registry::get<ProductsController>()}));
    }
    registerLocalStorage(registry, folder, timing);
    registerReturnDesk(registry);
    registerReturnsBook(registry);
    registerCheckoutServices(registry);
}

LocalTillFolder::LocalTillFolder(Registry& registry, BackoffTiming timing) {
    // The folder member exists before this body runs and is removed with the object, so keep the
    // object while the registry's services use its files.
    installLocalTill(registry, folder_.path(), timing);
}
