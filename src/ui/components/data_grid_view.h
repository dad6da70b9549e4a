#pragma once

#include <QTableView>

#include "components/sale_screen_services.h"

class ProductsDataSource;

// The product table of the sale screen: SN, Product, Description, Price, Stock Qty, QTY.
// A tap on a row toggles the product in the cart, without stock check and without sound.
class DataGridListView : public QTableView {
    Q_OBJECT
  public:
    explicit DataGridListView(const SaleScreenServices& services, QWidget* parent = nullptr);

    ProductsDataSource& source() const { return *source_; }
    // A fresh row source from the current shown list; serial numbers start at 1 again.
    void reload();
    void refreshCells();
    // What a tap on the product row `row` (0-based) does.
    void tapRow(int row);

  private:
    SaleScreenServices services_;
    void applyColumnWidths();

    ProductsDataSource* source_;
};
