#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "models/product_model.h"

namespace sale {

inline const QString kAllCategories = QStringLiteral("All");

// The categories of `products` in list order, each text once (exact, case-sensitive).
QStringList categoryList(const QList<ProductPtr>& products);

// The products that pass both tests, in list order: the lower-cased search text is empty, or
// is part of the lower-cased name, or of the barcode as stored; and the selection holds "All"
// or the product's category. `lowerNames`, when given, holds the lower-cased name of each
// product at the same position (a cache; see SaleCatalog).
QList<ProductPtr> filterProducts(const QList<ProductPtr>& products, const QString& searchText,
                                 const QList<QString>& selectedCategories,
                                 const QStringList* lowerNames = nullptr);

// The text test of the filter: `lowerQuery` (already lower-cased) is empty, or is part of
// `lowerName`, or of `barcode` as stored.
inline bool matchesQuery(QStringView lowerName, QStringView barcode, QStringView lowerQuery) {
    return lowerQuery.isEmpty() || lowerName.contains(lowerQuery) || barcode.contains(lowerQuery);
}

// Chip taps. The selection is either exactly ["All"] or category names without "All".
QList<QString> afterTapOnAllChip(QList<QString> selection);
QList<QString> afterTapOnCategoryChip(QList<QString> selection, const QString& category);

// Sorts by name comparing character codes (upper case before lower case, no collation);
// products with equal names keep their order.
void sortByName(QList<ProductPtr>& products, bool ascending);

}  // namespace sale
