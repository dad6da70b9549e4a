#pragma once

#include "controllers/holder.h"
#include "controllers/observable.h"
#include "models/cart_item_model.h"

class CartController : public Holder {
    Q_OBJECT
  public:
    Observable<QList<CartItemPtr>> cartItems;

    // Appends the line and announces. Callers look for an existing line first.
    void addToCart(CartItemPtr item);
};
