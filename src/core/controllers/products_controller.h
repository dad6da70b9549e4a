#pragma once

#include <functional>
#include <utility>

#include "controllers/holder.h"
#include "controllers/observable.h"
#include "models/product_model.h"

class ProductsController : public Holder {
    Q_OBJECT
  public:
    Observable<QList<ProductPtr>> products;

    // A start of a large catalogue shows its first products alone and brings the rest right
    // after its first frame, through `bringRest` (once; empty: the list is whole). Whatever
    // looks through the whole list (a scan, a search, live updates) calls completeList()
    // first, so nothing answers from the first products alone.
    void setRestToBring(std::function<void()> bringRest) { bringRest_ = std::move(bringRest); }
    bool listComplete() const { return !bringRest_; }
    void completeList() {
        if (std::function<void()> bring = std::exchange(bringRest_, {})) {
            bring();
        }
    }

  private:
    std::function<void()> bringRest_;
};
