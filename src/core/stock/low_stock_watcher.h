#pragma once

#include <QObject>

#include "stock/low_stock.h"

class LocalPreferences;
class Navigator;
class ProductsController;

// Watches the products holder for stock that falls to or below the low-stock threshold (a
// sale here, or one elsewhere that reaches this till) and names each such product in a
// floating notification. A replaced product list (a new download) only sets the levels to
// compare with. The threshold is read at each comparison.
class LowStockWatcher : public QObject {
    Q_OBJECT
  public:
    LowStockWatcher(ProductsController& products, LocalPreferences& preferences,
                    Navigator& navigator, QObject* parent = nullptr);

  private:
    void compare();

    ProductsController& products_;
    LocalPreferences& preferences_;
    Navigator& navigator_;
    stock::StockLevels levels_;
    bool listReplaced_ = false;
};
