#pragma once

#include <QString>
#include <memory>

#include "models/discount.h"
#include "models/product_model.h"
#include "money/money.h"

// One line of the current cart. `product` is the very object of the products list, so a
// stock change is seen through the line.
struct CartItemModel {
    ProductPtr product;
    qint64 quantity = 1;
    Money price;
    Money tax;
    QString addedAt;
    Discount discount;  // on the line's price × quantity
};

using CartItemPtr = std::shared_ptr<CartItemModel>;
