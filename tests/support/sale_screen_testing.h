/*
 * Bundles services already held by the registry into the one value a sale screen is given.
 */
#pragma once
// The sale screen's services as the test's registry holds them.

#include "checkout/return_desk.h"
#include "components/network_image_cache.h"
#include "components/sale_screen_services.h"
#include "controllers/registry.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "preferences/local_preferences.h"
#include "sale/sale_catalog.h"

// The values are matched by position, so their order must follow the fields of SaleScreenServices.
inline SaleScreenServices registeredSaleScreenServices() {
    return {Registry::get<Navigator>(),         Registry::get<Clock>(),
            Registry::get<LocalPreferences>(),  Registry::get<SaleCatalog>(),
            Registry::get<NetworkImageCache>(), Registry::get<ReturnDesk>()};
}
