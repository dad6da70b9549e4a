#pragma once

#include <QTableView>

class ProductsDataSource;

// The product table of the sale screen: SN, Product, Description, Price, Stock Qty, QTY.
// A tap on a row toggles the product in the cart, without stock check and without sound.
class DataGridListView : public QTableView {
    Q_OBJECT
  public:
    explicit DataGridListView(QWidget* parent = nullptr);

    ProductsDataSource& source() const { return *source_; }
    // A fresh row source from the current shown list; serial numbers start at 1 again.
    void reload();
    void refreshCells();
    // What a tap on the product row `row` (0-based) does.
    void tapRow(int row);

  private:
    void applyColumnWidths();

    ProductsDataSource* source_;
};
