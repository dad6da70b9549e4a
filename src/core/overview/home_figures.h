#pragma once

#include <QList>
#include <QString>

#include "models/order_model.h"
#include "models/product_model.h"
#include "models/store_model.h"

// The six key figures of the overview, computed from the current product and order lists.
struct HomeFigures {
    qsizetype stockedProducts = 0;
    qsizetype totalSales = 0;
    // Products halved toward zero: a count, not an amount.
    qsizetype averageSales = 0;
    qsizetype customers = 0;
    qsizetype productCategories = 0;
    qsizetype listedOnline = 0;
};

HomeFigures homeFigures(const QList<ProductPtr>& products, const QList<OrderPtr>& orders);

// Orders that name a customer; sales made at this counter never do.
qsizetype customerOrderCount(const QList<OrderPtr>& orders);

// "Kabulonga, Lusaka, Lusaka": area, district and province as they stand.
QString storeLocationText(const StoreModel& store);
// The e-mail and phone lines of the store box, each followed by ",".
QStringList storeContactLines(const StoreModel& store);
