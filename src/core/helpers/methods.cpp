/*
 * Binds the controllers that the sale actions share. They are looked up during construction and
 * held as references, so they must be registered before a Methods is made and must outlive it.
 */
#include "helpers/methods.h"

#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"

Methods::Methods(QObject* parent)
    : QObject(parent),
      store_(Registry::get<StoreController>()),
      user_(Registry::get<UserController>()),
      cart_(Registry::get<CartController>()),
      orders_(Registry::get<OrdersController>()),
      products_(Registry::get<ProductsController>()),
      ui_(Registry::get<FunctionalityController>()) {}
