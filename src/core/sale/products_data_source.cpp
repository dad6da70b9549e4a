/*
 * Presents the shown products as a table with one product a row and one field a column. The rows
 * keep the order of the list given to reload(), which resets the model, while refreshCells() only
 * signals changed data. data() reads the fields from the product records when a view asks for
 * them, so a changed record shows at the next redraw.
 */
#include "sale/products_data_source.h"

#include "money/money_format.h"

#include <QFont>

void ProductsDataSource::reload(QList<ProductPtr> products) {
    beginResetModel();
    products_ = std::move(products);
    endResetModel();
}

void ProductsDataSource::refreshCells() {
    // An empty table has no last row: rowCount() - 1 would be -1 and give an invalid index.
    if (!products_.isEmpty()) {
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    }
}

ProductPtr ProductsDataSource::productAt(int row) const {
    return row >= 0 && row < products_.size() ? products_.at(row) : nullptr;
}

QString ProductsDataSource::columnKey(int column) {
    // Listed in the order of the Column enum; value() gives an empty text for a column outside it.
    static const QStringList keys{QStringLiteral("sn"),          QStringLiteral("name"),
                                  QStringLiteral("description"), QStringLiteral("price"),
                                  QStringLiteral("stock_qty"),   QStringLiteral("remaining")};
    return keys.value(column);
}

int ProductsDataSource::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(products_.size());
}

int ProductsDataSource::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ProductsDataSource::data(const QModelIndex& index, int role) const {
    const ProductPtr product = index.isValid() ? productAt(index.row()) : nullptr;
    if (!product) {
        return {};
    }
    // Answered before the column is looked at, so any cell of a row leads to its product.
    if (role == ProductRole) {
        return QVariant::fromValue(product);
    }
    if (role == Qt::TextAlignmentRole) {
        return index.column() == SerialNumber ? QVariant(Qt::AlignCenter)
                                              : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
        case SerialNumber:
            // Row 0 shows 1; the number belongs to the row, not to the product.
            return QString::number(index.row() + 1);
        case Name:
            return product->name;
        case Description:
            return product->description;
        case Price:
            return money_format::displayText(product->price);
        case StockQty:
            return product->stockQuantity;
        case Remaining:
            return product->quantity;
        default:
            return {};
    }
}

QVariant ProductsDataSource::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range go to the base class, so headers.at() below stays
    // within its texts.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    static const QStringList headers{QStringLiteral("SN"),          QStringLiteral("Product"),
                                     QStringLiteral("Description"), QStringLiteral("Price"),
                                     QStringLiteral("Stock Qty"),   QStringLiteral("QTY")};
    return headers.at(section);
}
