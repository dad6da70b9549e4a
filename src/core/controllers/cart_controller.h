#pragma once

#include "controllers/holder.h"
#include "controllers/observable.h"
#include "models/cart_item_model.h"
#include "models/discount.h"

class CartController : public Holder {
    Q_OBJECT
  public:
    CartController();

    Observable<QList<CartItemPtr>> cartItems;
    // The discount on the whole cart, beside each line's own; gone once the cart is empty.
    Discount cartDiscount;

    // Appends the line and announces. Callers look for an existing line first.
    void addToCart(CartItemPtr item);
};
