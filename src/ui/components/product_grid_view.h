#pragma once

#include <QTableView>

#include "components/sale_screen_services.h"
#include "models/product_model.h"

class GridProductItem;
class ProductTilesModel;

// The scrolling grid of product tiles: as many per row as fit at 210 px or more, 250 px high, 10 px
// apart, with a scroll bar that stays visible. A tap toggles the product in the cart; plus and
// minus change the quantity while enabled; adding plays the shared shutter sound.
class ProductGridView : public QTableView {
    Q_OBJECT
  public:
    explicit ProductGridView(const SaleScreenServices& services, QWidget* parent = nullptr);

    ProductTilesModel& tiles() const { return *tiles_; }
    const GridProductItem& delegate() const { return *delegate_; }
    // Shows the current shown list (after a filter or a sort).
    void reload();
    // Follows the cart: badges and buttons.
    void refreshCartState();

    // The tap at `position` (viewport coordinates), as a click would do it.
    void tapAt(const QPoint& position);

    // The narrowest a tile gets before a row holds one tile less.
    static constexpr int kMinTileWidth = 210;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    SaleScreenServices services_;
    ProductTilesModel* tiles_;
    GridProductItem* delegate_;
};
