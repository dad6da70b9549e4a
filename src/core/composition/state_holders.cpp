/*
 * Fills the registry with the state holders the rest of the till is built on, so it runs before
 * the other registrations that look them up. Most start from their own defaults; the functionality
 * holder takes its history range from the clock, and the sale catalog is made over the products
 * holder, which therefore has to exist first.
 */
#include "composition/state_holders.h"

#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/loader_status_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "display/customer_display_switch.h"
#include "sale/sale_catalog.h"

void registerStateHolders(Registry& registry, const Clock& clock) {
    registry.put(std::make_shared<StoreController>());
    registry.put(std::make_shared<UserController>());
    registry.put(std::make_shared<CartController>());
    registry.put(std::make_shared<OrdersController>());
    ProductsController& products = registry.put(std::make_shared<ProductsController>());
    registry.put(std::make_shared<LoaderStatusController>());
    registry.put(std::make_shared<FunctionalityController>(clock));
    registry.put(std::make_shared<SaleCatalog>(products));
    registry.put(std::make_shared<CustomerDisplaySwitch>());
}
