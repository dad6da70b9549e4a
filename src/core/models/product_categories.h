#pragma once

#include <QList>
#include <QSet>
#include <QStringList>
#include <utility>

#include "models/product_model.h"

// Collects categories given in list order, each once, in the order of its first product (the
// order the sale screen's category strip shows them in).
class CategoriesInListOrder {
  public:
    void add(const QString& category);
    QStringList take() { return std::move(categories_); }

  private:
    QStringList categories_;
    QSet<QString> seen_;
    // Neighbours often share their category: that one is known without a lookup.
    QString previous_;
    bool any_ = false;
};

// The categories of `products` in that order.
QStringList categoriesInListOrder(const QList<ProductPtr>& products);
