/*
 * Presents a flat product list as a grid for a Qt view. reload() swaps the list inside a model
 * reset, and data() and flags() both resolve a cell through productAt(), so a cell without a
 * product yields no data and is not enabled.
 */
#include "sale/product_tiles_model.h"

void ProductTilesModel::reload(QList<ProductPtr> products) {
    beginResetModel();
    products_ = std::move(products);
    endResetModel();
}

void ProductTilesModel::refreshCartState() {
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, kTilesPerRow - 1));
    }
}

ProductPtr ProductTilesModel::productAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    const qsizetype position = qsizetype(index.row()) * kTilesPerRow + index.column();
    // The last row can have cells beyond the list: with 9 products, row 2 column 1 is position 9,
    // so the result is null.
    return position < products_.size() ? products_.at(position) : nullptr;
}

int ProductTilesModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // Rounds up so that a partly filled last row counts: 9 products give (9 + 3) / 4 = 3 rows, and
    // an empty list gives 0.
    return static_cast<int>((products_.size() + kTilesPerRow - 1) / kTilesPerRow);
}

int ProductTilesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kTilesPerRow;
}

QVariant ProductTilesModel::data(const QModelIndex& index, int role) const {
    const ProductPtr product = productAt(index);
    if (!product) {
        return {};
    }
    switch (role) {
        case ProductRole:
            return QVariant::fromValue(product);
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return product->name;
        default:
            return {};
    }
}

Qt::ItemFlags ProductTilesModel::flags(const QModelIndex& index) const {
    return productAt(index) ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}
