#pragma once

#include <memory>

#include "checkout/order_numbers.h"
#include "checkout/return_desk.h"
#include "cloud/firestore_client.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "storage/local_database.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"

// The return desk a screen under measurement is given: its queue is never started and its
// cloud is a closed port, so nothing it could do leaves the computer.
class IdleReturnDesk {
  public:
    IdleReturnDesk(LocalDatabase& database, const LocalPreferences& preferences, const Clock& clock)
        : client_(FirestoreConfig{QStringLiteral("bench"), QStringLiteral("127.0.0.1:9")}),
          queue_(database, client_, status_),
          numbers_(preferences, Registry::get<OrdersController>()),
          desk_(ReturnServices{database, queue_, clock, numbers_,
                               Registry::get<ProductsController>(), Registry::get<UserController>(),
                               Registry::get<StoreController>()}) {}

    ReturnDesk& desk() { return desk_; }

  private:
    FirestoreClient client_;
    SaleQueueStatus status_;
    SaleQueue queue_;
    OrderNumbers numbers_;
    ReturnDesk desk_;
};
