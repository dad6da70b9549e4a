#include "models/product_categories.h"

#include <QSet>

QStringList categoriesInListOrder(const QList<ProductPtr>& products) {
    QStringList categories;
    QSet<QString> seen;
    const QString* previous = nullptr;
    for (const ProductPtr& product : products) {
        // Neighbours often share their category: that one is known without a lookup.
        if (previous && *previous == product->category) {
            continue;
        }
        previous = &product->category;
        const qsizetype known = seen.size();
        seen.insert(product->category);
        if (seen.size() != known) {
            categories.append(product->category);
        }
    }
    return categories;
}
