#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "models/order_model.h"
#include "models/product_model.h"
#include "money/money.h"

// A sale's line as every list of sold lines shows it (receipt, end of day, reports, CSV,
// the sold-products dialog): the values kept with the sale, or, for an older sale that kept
// none, today's product and its price, marked as such.
struct ShownLine {
    QString productId;
    QString name;                    // as sold, else today's product's, else the product id
    std::optional<qint64> units;     // none when the stored quantity is not a whole number
    std::optional<Money> unitPrice;  // as sold, else today's; none when neither reads
    Money unitTax;                   // as sold; zero for an older sale
    Money discount;                  // the line's own discount; zero when none was given
    bool atTodaysPrice = false;      // the price is today's: the sale kept none
    bool productMissing = false;     // neither the sale nor the products know the name

    // Units × unit price, when both are known.
    std::optional<Money> amount() const;
};

// The text that marks a line priced today: "at today's price".
inline const QString kAtTodaysPrice = QStringLiteral("at today's price");

using ProductsById = QHash<QString, ProductPtr>;
// The first loaded product of each id.
ProductsById productsById(const QList<ProductPtr>& products);

// `today` is the loaded product of the item's id (null when none is loaded).
ShownLine shownLine(const OrderItem& item, const ProductPtr& today);
QList<ShownLine> shownLines(const OrderModel& order, const ProductsById& products);
