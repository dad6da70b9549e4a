#pragma once

#include <QWidget>

#include "components/sale_screen_services.h"

class CartContainer;
class CategoryStrip;
class DataGridListView;
class Header;
class KeyboardPanel;
class ProductGridView;
class QSplitter;
class QStackedWidget;
class SaleKeys;

// The sale screen: header, category strip, product tiles or table, the on-screen keyboard
// panel and the footer at the left; the cart panel at the right, 310 to 360 px wide.
class Dashboard : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kCartMinWidth = 310;
    static constexpr int kCartMaxWidth = 360;
    static constexpr int kCartStartWidth = 350;

    explicit Dashboard(const SaleScreenServices& services, QWidget* parent = nullptr);

    // Filters again and redraws completely.
    void filterProducts();

    QSplitter* splitter() const { return splitter_; }
    Header* header() const { return header_; }
    CategoryStrip* categoryStrip() const { return strip_; }
    ProductGridView* tiles() const { return tiles_; }
    // Null until the table view is first shown.
    DataGridListView* table() const { return table_; }
    KeyboardPanel* keyboardPanel() const { return keyboard_; }
    CartContainer* cartPanel() const { return cart_; }
    // The product view shown now: tiles or table.
    QWidget* productArea() const;
    SaleKeys& keys() const { return *keys_; }

  protected:
    void showEvent(QShowEvent* event) override;
    // Enter that nothing on the screen took (an empty scanner field, the search field, a
    // button) is the pay button's: it opens the payment when the cart has lines and no dialog
    // is open.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    SaleScreenServices services_;
    // After every filter: the category list, then the inner part.
    void redrawCompletely();
    // After every update of the functionality holder.
    void redrawInner();
    DataGridListView* shownTable();

    QSplitter* splitter_;
    Header* header_;
    CategoryStrip* strip_;
    QStackedWidget* products_;
    ProductGridView* tiles_;
    DataGridListView* table_ = nullptr;
    KeyboardPanel* keyboard_;
    CartContainer* cart_;
    SaleKeys* keys_;
    bool splitPlaced_ = false;
};
