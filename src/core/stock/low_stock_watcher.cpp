/*
 * Compares the products' stock with the levels last seen and sends one notification for those that
 * became low. The constructor takes the first snapshot. From then on a change of the list raises a
 * flag, and the holder's announcement runs compare(), which renews the snapshot whether or not the
 * flag was set.
 */
#include "stock/low_stock_watcher.h"

#include <QStringList>

#include "controllers/products_controller.h"
#include "logging.h"
#include "platform/navigator.h"
#include "preferences/local_preferences.h"

LowStockWatcher::LowStockWatcher(ProductsController& products, LocalPreferences& preferences,
                                 Navigator& navigator, QObject* parent)
    : QObject(parent),
      products_(products),
      preferences_(preferences),
      navigator_(navigator),
      levels_(stock::stockLevels(products.products.value())) {
    // The download replaces the list, then announces; the announcement compares.
    connect(&products_.products, &ObservableSignal::changed, this,
            [this] { listReplaced_ = true; });
    connect(&products_, &Holder::updated, this, &LowStockWatcher::compare);
}

void LowStockWatcher::compare() {
    const QList<ProductPtr>& products = products_.products.value();
    // The flag covers one announcement: left set, later falls would pass for new lists and go
    // unreported.
    if (listReplaced_) {
        listReplaced_ = false;
        levels_ = stock::stockLevels(products);
        return;
    }
    const QList<stock::StockCrossing> crossings =
        stock::crossingsDown(levels_, products, stock::lowStockThreshold(preferences_));
    // Renewed even when nothing crossed, so each fall is named once: with a threshold of 5, 7 to 4
    // notifies and 4 to 3 does not.
    levels_ = stock::stockLevels(products);
    if (crossings.isEmpty()) {
        return;
    }
    // One notification for the whole update: a sale of several products names them all.
    QStringList messages;
    for (const stock::StockCrossing& crossing : crossings) {
        messages.append(stock::crossingMessage(crossing));
    }
    const QString message = messages.join(QStringLiteral("; "));
    qCInfo(lcSale).noquote() << "Low stock:" << message;
    navigator_.notify({NoticeSeverity::Caution, QStringLiteral("Low stock"), message});
}
