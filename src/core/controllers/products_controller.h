#pragma once

#include "controllers/holder.h"
#include "controllers/observable.h"
#include "models/product_model.h"

class ProductsController : public Holder {
    Q_OBJECT
  public:
    Observable<QList<ProductPtr>> products;
};
