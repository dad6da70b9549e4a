/*
 * Lays a flat product list out in rows, filled from left to right. productAt() turns a cell into a
 * list position, and data() and flags() build on it, so cells left over in the last row are empty
 * and disabled. A new list or row width resets the model, while a cart change only signals changed
 * data.
 */
#include "sale/product_tiles_model.h"

#include <algorithm>

void ProductTilesModel::reload(QList<ProductPtr> products) {
    beginResetModel();
    products_ = std::move(products);
    endResetModel();
}

void ProductTilesModel::setTilesPerRow(int tiles) {
    // At least one tile, since rowCount() divides by this number.
    tiles = std::max(1, tiles);
    if (tiles == tilesPerRow_) {
        return;
    }
    beginResetModel();
    tilesPerRow_ = tiles;
    endResetModel();
}

void ProductTilesModel::refreshCartState() {
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, tilesPerRow_ - 1));
    }
}

ProductPtr ProductTilesModel::productAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this) {
        return nullptr;
    }
    // At 4 tiles a row, row 2 and column 1 give position 9.
    const qsizetype position = qsizetype(index.row()) * tilesPerRow_ + index.column();
    return position < products_.size() ? products_.at(position) : nullptr;
}

int ProductTilesModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    // Rounds up: 9 products at 4 a row give (9 + 3) / 4 = 3 rows.
    return static_cast<int>((products_.size() + tilesPerRow_ - 1) / tilesPerRow_);
}

int ProductTilesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : tilesPerRow_;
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
