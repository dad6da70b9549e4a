/*
 * Gathers distinct categories in order of first appearance, with a set for membership and a list
 * for order.
 */
#include "models/product_categories.h"

void CategoriesInListOrder::add(const QString& category) {
    // Without any_, a first product with an empty category would match the unset previous_ and be
    // lost.
    if (any_ && previous_ == category) {
        return;
    }
    any_ = true;
    previous_ = category;
    const qsizetype known = seen_.size();
    seen_.insert(category);
    // The set grows only for a new category, so one insert both tests and records it.
    if (seen_.size() != known) {
        categories_.append(category);
    }
}

QStringList categoriesInListOrder(const QList<ProductPtr>& products) {
    CategoriesInListOrder categories;
    for (const ProductPtr& product : products) {
        categories.add(product->category);
    }
    return categories.take();
}
