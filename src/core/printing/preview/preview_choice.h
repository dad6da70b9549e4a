#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "models/order_model.h"

class PrintCycle;

namespace preview {

// The sale with the latest date-time; null when there is none with a readable date-time.
OrderPtr newestSale(const QList<OrderPtr>& orders);

// What the settings' "Preview receipt" shows: the receipt of the newest sale as it would
// print now, or the test page dated `localDateTime` when the till knows no sale.
QByteArray settingsPreviewBytes(const PrintCycle& printer, const QList<OrderPtr>& orders,
                                const QString& localDateTime);

}  // namespace preview
