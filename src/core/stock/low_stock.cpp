/*
 * Decides which products are low on stock from the stock text each one carries. stockLevel() reads
 * that text and thresholdOf() picks the limit, and the badge, the list and the crossing check
 * build on those two. A caller takes a snapshot with stockLevels() and later hands it to
 * crossingsDown() with the newer list; nothing is remembered here between calls.
 */
#include "stock/low_stock.h"

#include <algorithm>

#include "preferences/local_preferences.h"
#include "sale/number_text.h"

namespace stock {

qint64 lowStockThreshold(const LocalPreferences& preferences) {
    const std::optional<qint64> stored =
        preferences.readInteger(LocalPreferences::kLowStockThreshold);
    // A stored 0 is honoured: products without a level of their own then count as low only at 0 or
    // less.
    return stored && *stored >= 0 ? *stored : kDefaultLowStockThreshold;
}

qint64 thresholdOf(const ProductModel& product, qint64 threshold) {
    const std::optional<qint64> own = sale::readWholeNumber(product.lowStockLevel);
    // An own level of 0 counts as not set: with a shop threshold of 5, an own level of 0 gives 5
    // and one of 2 gives 2.
    return own && *own > 0 ? *own : threshold;
}

std::optional<qint64> stockLevel(const ProductModel& product) {
    return sale::readWholeNumber(product.quantity);
}

bool isAtOrBelow(const ProductModel& product, qint64 threshold) {
    const std::optional<qint64> level = stockLevel(product);
    return level && *level <= thresholdOf(product, threshold);
}

bool showsLowStockBadge(const ProductModel& product, qint64 threshold) {
    const std::optional<qint64> level = stockLevel(product);
    return level && *level > 0 && *level <= thresholdOf(product, threshold);
}

QList<ProductPtr> lowStockProducts(const QList<ProductPtr>& products, qint64 threshold) {
    QList<ProductPtr> low;
    for (const ProductPtr& product : products) {
        if (product && isAtOrBelow(*product, threshold)) {
            low.append(product);
        }
    }
    std::stable_sort(low.begin(), low.end(), [](const ProductPtr& a, const ProductPtr& b) {
        // Both levels hold a value, since isAtOrBelow() let in only products whose stock reads as
        // a number.
        const qint64 stockA = *stockLevel(*a);
        const qint64 stockB = *stockLevel(*b);
        if (stockA != stockB) {
            return stockA < stockB;
        }
        return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
    });
    return low;
}

StockLevels stockLevels(const QList<ProductPtr>& products) {
    StockLevels levels;
    for (const ProductPtr& product : products) {
        if (!product) {
            continue;
        }
        if (const std::optional<qint64> level = stockLevel(*product)) {
            // A product with unreadable stock gets no entry, so crossingsDown() later treats it
            // like a new one.
            levels.insert(product->productId, *level);
        }
    }
    return levels;
}

QList<StockCrossing> crossingsDown(const StockLevels& before, const QList<ProductPtr>& now,
                                   qint64 threshold) {
    QList<StockCrossing> crossings;
    for (const ProductPtr& product : now) {
        if (!product) {
            continue;
        }
        const auto previous = before.constFind(product->productId);
        const std::optional<qint64> level = stockLevel(*product);
        if (previous == before.constEnd() || !level) {
            continue;
        }
        const qint64 own = thresholdOf(*product, threshold);
        // With a limit of 5, going from 7 to 4 crosses, while 5 to 3 does not because 5 was
        // already low. Both levels are held against the present limit, so raising it from 5 to 10
        // while stock stays at 8 is no crossing.
        if (*previous > own && *level <= own) {
            crossings.append({product, *previous, *level});
        }
    }
    return crossings;
}

QString crossingMessage(const StockCrossing& crossing) {
    if (crossing.after <= 0) {
        return QStringLiteral("%1 is out of stock").arg(crossing.product->name);
    }
    return QStringLiteral("%1: %2 left").arg(crossing.product->name).arg(crossing.after);
}

}  // namespace stock
