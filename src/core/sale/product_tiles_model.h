#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "models/product_model.h"

Q_DECLARE_METATYPE(ProductPtr)

// The shown products laid out as rows of tiles (as many as the view's width holds), so a view of
// fixed row heights lays out and builds only the visible rows, whatever the catalogue size. The
// model holds the list it was last loaded with; reload() takes the current shown list.
class ProductTilesModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kTilesPerRow = 4;  // until the view says how many fit
    // The view's width decides how many tiles stand in a row.
    void setTilesPerRow(int tiles);
    int tilesPerRow() const { return tilesPerRow_; }
    // The product of a cell (a ProductPtr); cells past the last product hold nothing.
    static constexpr int ProductRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    void reload(QList<ProductPtr> products);
    // The cart changed: every tile redraws its badge and buttons.
    void refreshCartState();

    const QList<ProductPtr>& products() const { return products_; }
    ProductPtr productAt(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    QList<ProductPtr> products_;
    int tilesPerRow_ = kTilesPerRow;
};
