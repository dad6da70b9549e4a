#pragma once

#include <QAbstractTableModel>
#include <QList>

#include "sale/product_tiles_model.h"

// The rows of the product table: serial number, name, description, price, stock quantity
// and remaining quantity of each shown product. Rebuilt from the shown list at every redraw,
// so serial numbers always start at 1.
class ProductsDataSource : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { SerialNumber, Name, Description, Price, StockQty, Remaining, ColumnCount };
    static constexpr int ProductRole = ProductTilesModel::ProductRole;

    using QAbstractTableModel::QAbstractTableModel;

    void reload(QList<ProductPtr> products);
    // The cart or a product's stock changed: redraw the cells.
    void refreshCells();

    ProductPtr productAt(int row) const;
    // The column keys ("sn", "name", ...), in column order.
    static QString columnKey(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QList<ProductPtr> products_;
};
