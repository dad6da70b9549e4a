#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "models/product_model.h"

class LocalPreferences;

// When a product's stock counts as low: at or below its own level from the phone, or the
// threshold the shop chooses for the others.
namespace stock {

inline constexpr qint64 kDefaultLowStockThreshold = 5;

// The threshold kept in the preferences; the default when none (or no whole number >= 0).
qint64 lowStockThreshold(const LocalPreferences& preferences);

// The level at or below which this product's stock is low: the phone's `lowStockLevel` when
// it is a whole number above 0, else `threshold` (the shop's default). Every function below
// takes the default and applies this per product.
qint64 thresholdOf(const ProductModel& product, qint64 threshold);

// The product's stock as a whole number; nothing when its text does not read as one.
std::optional<qint64> stockLevel(const ProductModel& product);
// At or below the threshold, out of stock included. An unreadable stock is never low.
bool isAtOrBelow(const ProductModel& product, qint64 threshold);
// The tile's amber badge: low but not out of stock (0 keeps the "Out of stock" cover).
bool showsLowStockBadge(const ProductModel& product, qint64 threshold);

// The products at or below the threshold, lowest stock first, then by name.
QList<ProductPtr> lowStockProducts(const QList<ProductPtr>& products, qint64 threshold);

// Stock levels by product id, to compare a later state with.
using StockLevels = QHash<QString, qint64>;
StockLevels stockLevels(const QList<ProductPtr>& products);

// A product whose stock went from above the threshold to at or below it.
struct StockCrossing {
    ProductPtr product;
    qint64 before = 0;
    qint64 after = 0;
};
// The products that crossed down since `before`; products new since then cross nothing.
QList<StockCrossing> crossingsDown(const StockLevels& before, const QList<ProductPtr>& now,
                                   qint64 threshold);

// "Bread: 3 left" / "Bread is out of stock".
QString crossingMessage(const StockCrossing& crossing);

}  // namespace stock
