#pragma once

#include <QList>
#include <QStringList>

#include "models/product_model.h"

// The categories of `products`, each once, in the order of their first product (the order
// the sale screen's category strip shows them in).
QStringList categoriesInListOrder(const QList<ProductPtr>& products);
