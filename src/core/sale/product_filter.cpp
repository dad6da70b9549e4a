/*
 * Decides which products the sale screen lists and how taps on the category chips change the
 * selection. The chip functions return a new selection, which filterProducts then applies together
 * with the search text.
 */
#include "sale/product_filter.h"

#include <QSet>
#include <algorithm>

namespace sale {

QStringList categoryList(const QList<ProductPtr>& products) {
    QStringList categories;
    // The set only speeds up the duplicate check; the list keeps categories in order of first
    // appearance.
    QSet<QString> seen;
    for (const ProductPtr& product : products) {
        if (!seen.contains(product->category)) {
            seen.insert(product->category);
            categories.append(product->category);
        }
    }
    return categories;
}

QList<ProductPtr> filterProducts(const QList<ProductPtr>& products, const QString& searchText,
                                 const QList<QString>& selectedCategories,
                                 const QStringList* lowerNames) {
    const bool anyCategory = selectedCategories.contains(kAllCategories);
    if (!anyCategory && selectedCategories.isEmpty()) {
        return {};
    }
    const QString query = searchText.toLower();
    // `lowerNames` must follow the order of `products`, as entries are paired by index. If the
    // sizes differ it is ignored and names are lowercased here.
    const bool cached = lowerNames && lowerNames->size() == products.size();

    QList<ProductPtr> shown;
    for (qsizetype i = 0; i < products.size(); ++i) {
        const ProductModel& product = *products.at(i);
        if (!anyCategory && !selectedCategories.contains(product.category)) {
            continue;
        }
        const QString lowerName = cached ? lowerNames->at(i) : product.name.toLower();
        if (matchesQuery(lowerName, product.barcode, query)) {
            shown.append(products.at(i));
        }
    }
    return shown;
}

QList<QString> afterTapOnAllChip(QList<QString> selection) {
    if (selection.contains(kAllCategories)) {
        selection.removeAll(kAllCategories);
        return selection;
    }
    return {kAllCategories};
}

// Deselecting the last category leaves an empty selection, for which filterProducts shows nothing.
QList<QString> afterTapOnCategoryChip(QList<QString> selection, const QString& category) {
    if (selection.contains(category)) {
        selection.removeAll(category);
    } else {
        selection.append(category);
        selection.removeAll(kAllCategories);
    }
    return selection;
}

void sortByName(QList<ProductPtr>& products, bool ascending) {
    std::stable_sort(products.begin(), products.end(),
                     [ascending](const ProductPtr& a, const ProductPtr& b) {
                         // Descending swaps the operands instead of reversing the result, so equal
                         // names keep their order either way. The comparison is case-sensitive:
                         // "Zebra" sorts before "apple".
                         return ascending ? a->name < b->name : b->name < a->name;
                     });
}

}  // namespace sale
