#pragma once

#include <optional>

#include "components/network_image_cache.h"
#include "fake_printer_link.h"
#include "images/image_loader.h"
#include "local_till.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "composition/state_holders.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/user_controller.h"
#include "money_testing.h"
#include "platform/clock.h"
#include "platform/sale_sounds.h"
#include "preferences/local_preferences.h"
#include "recording_navigator.h"
#include "recording_sound_player_factory.h"
#include "sale/barcode_scan.h"
#include "sale/sale_catalog.h"

// A fresh registry with the holders, a standing clock, a recording navigator, recording
// sound players and preferences in a folder of their own, plus shorthands for products and cart
// lines.
struct SaleFixture {
    QTemporaryDir preferencesFolder;  // outlives the registry's preferences
    Registry::Scope scope;
    // Stands still until a test advances it, so times and time limits are exact.
    std::shared_ptr<FakeClock> clock =
        std::make_shared<FakeClock>(QDateTime(QDate(2024, 5, 17), QTime(10, 30, 0)));
    std::shared_ptr<RecordingNavigator> navigator = std::make_shared<RecordingNavigator>();
    std::shared_ptr<RecordingSoundPlayerFactory> sounds =
        std::make_shared<RecordingSoundPlayerFactory>();
    // No printer in reach unless a test clears failConnect (and names the store's printer).
    std::shared_ptr<FakePrinterLink> printer = [] {
        auto link = std::make_shared<FakePrinterLink>();
        link->failConnect = true;
        return link;
    }();

    SaleFixture() {
        Registry& registry = scope.registry();
        registry.put<Clock>(clock);
        registerStateHolders(registry, *clock);
        registry.put<Navigator>(navigator);
        registerSaleSounds(registry, sounds);
        registry.put(std::make_shared<LocalPreferences>(preferencesFolder.path()));
        registerPictureServices(registry, std::make_shared<ImageLoader>());
        registry.put<PrinterLink>(printer);
        // Comes last, so that it is made from the filled registry; it is an optional because
        // member initialisation runs before the registry is filled.
        local.emplace(registry);
    }
    std::optional<LocalTillFolder> local;

    CartController& cart() { return Registry::get<CartController>(); }
    ProductsController& products() { return Registry::get<ProductsController>(); }
    SaleCatalog& catalog() { return Registry::get<SaleCatalog>(); }
    sale::ScanServices scanServices() {
        return {*navigator, cart(), Registry::get<SaleCatalog>(), *clock};
    }
    FunctionalityController& ui() { return Registry::get<FunctionalityController>(); }
    const QList<CartItemPtr>& lines() { return cart().cartItems.value(); }
    QStringList played() const { return *sounds->played; }

    // Numbers are texts, which lets a test pass an unreadable one such as price "abc". The stock
    // argument goes into quantity; stockQuantity is set to "50" and does not follow it.
    static ProductPtr product(const QString& id, const QString& name, const QString& stock = "5",
                              const QString& price = "25", const QString& barcode = "null",
                              const QString& category = "Drinks", const QString& tax = "0") {
        auto p = std::make_shared<ProductModel>();
        p->productId = id;
        p->name = name;
        p->price = price;
        p->barcode = barcode;
        p->description = name + " description";
        p->quantity = stock;
        p->tax = tax;
        p->category = category;
        p->stockQuantity = "50";
        return p;
    }

    void setProducts(QList<ProductPtr> list) { products().products.set(std::move(list)); }

    // Puts a line straight into the cart, past the stock rules and with a price that need not
    // match the product's. It does not call update(), so a test with listeners has to do that
    // itself. The line gets its place and product id as addedAt, such as "0-p" for the first, and
    // the clock moves on by 1 ms.
    CartItemPtr addLine(const ProductPtr& p, qint64 quantity = 1, double price = 25,
                        double tax = 0) {
        auto line = std::make_shared<CartItemModel>();
        line->product = p;
        line->quantity = quantity;
        line->price = kwacha(price);
        line->tax = kwacha(tax);
        clock->advance(std::chrono::milliseconds(1));
        line->addedAt = QString::number(lines().size()) + "-" + p->productId;
        cart().cartItems.ref().append(line);
        return line;
    }

    // Names of a product list, for compact comparisons.
    static QStringList names(const QList<ProductPtr>& list) {
        QStringList out;
        for (const ProductPtr& p : list)
            out << p->name;
        return out;
    }
};
