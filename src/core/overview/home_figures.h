#pragma once

#include <QList>
#include <QString>

#include "models/order_model.h"
#include "models/product_model.h"
#include "models/store_model.h"
#include "money/money.h"
#include "returns/return_record.h"
#include "storage/packed_orders.h"

// The six key figures of the overview, computed from the current product and order lists.
struct HomeFigures {
    qsizetype stockedProducts = 0;
    qsizetype totalSales = 0;
    // The average sale: the orders' total less what returns paid back, divided by their
    // number, to the cent.
    Money averageSale;
    qsizetype customers = 0;
    qsizetype productCategories = 0;
    qsizetype listedOnline = 0;
};

HomeFigures homeFigures(const QList<ProductPtr>& products, const QList<OrderPtr>& orders,
                        const QList<ReturnPtr>& returns = {});
// The same from the figures the packed orders keep (no order is unpacked).
HomeFigures homeFigures(const QList<ProductPtr>& products, const PackedOrders& orders,
                        const QList<ReturnPtr>& returns = {});

// The average sale as the tile shows it, in the display format ("K0.00" without orders).
QString averageSaleText(const Money& average);

// The orders' total less the `returns`' (those of the listed orders), divided by the orders'
// number, rounded half away from zero to the cent; 0 for no orders.
Money averageSale(const QList<OrderPtr>& orders, const QList<ReturnPtr>& returns = {});
// The same from the packed orders' figures, less what `returns` of their orders paid back.
Money averageSale(const OrderFigures& figures, const Money& paidBack = {});

// Orders that name a customer; sales made at this counter never do.
qsizetype customerOrderCount(const QList<OrderPtr>& orders);

// "Kabulonga, Lusaka, Lusaka": area, district and province as they stand.
QString storeLocationText(const StoreModel& store);
// The e-mail and phone lines of the store box, each followed by ",".
QStringList storeContactLines(const StoreModel& store);
