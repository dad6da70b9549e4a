#pragma once

#include <QFrame>

class LocalPreferences;
class ProductsController;
class QLabel;
class QListView;
class QStringListModel;

// Home's "Low Stock" box: the products at or below the low-stock threshold, lowest stock
// first, as "name: N left". Follows the products holder and the threshold setting.
class LowStockList : public QFrame {
    Q_OBJECT
  public:
    LowStockList(ProductsController& products, LocalPreferences& preferences,
                 QWidget* parent = nullptr);

    QStringList entries() const;
    QLabel* caption() const { return caption_; }

  private:
    void redraw();

    ProductsController& products_;
    LocalPreferences& preferences_;
    QLabel* caption_;
    QStringListModel* model_;
    QListView* list_;
};
