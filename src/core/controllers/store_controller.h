/*
 * Holds the current store, starting with a default record, not null.
 */
#pragma once

#include "controllers/holder.h"
#include "controllers/observable.h"
#include "models/store_model.h"

class StoreController : public Holder {
    Q_OBJECT
  public:
    Observable<StorePtr> store{std::make_shared<StoreModel>()};
};
