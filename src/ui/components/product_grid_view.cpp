/*
 * Shows the filtered products as a table whose cells are tiles: a model supplies the products, a
 * delegate paints them, and the view turns mouse positions into cart changes. The tiles are
 * painted, not widgets, so taps and the hover cursor are both worked out from the cell's geometry
 * and the product's current state in the cart. The view does not watch the product list or the
 * cart itself; reload() and refreshCartState() have to be called when those change. Picture
 * arrivals, animation frames and the low-stock preference do repaint it by themselves.
 */
#include "components/product_grid_view.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

#include "components/grid_product_item.h"
#include "components/network_image_cache.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/registry.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "platform/sale_sounds.h"
#include "preferences/local_preferences.h"
#include "sale/cart_actions.h"
#include "sale/cart_rules.h"
#include "sale/product_tiles_model.h"
#include "stock/low_stock.h"

// The delegate is built from services_, so that member must stay declared before delegate_.
ProductGridView::ProductGridView(const SaleScreenServices& services, QWidget* parent)
    : QTableView(parent),
      services_(services),
      tiles_(new ProductTilesModel(this)),
      delegate_(new GridProductItem(services_.pictures, this)) {
    setModel(tiles_);
    setItemDelegate(delegate_);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events come only while a button is held and the cursor would not
    // follow a plain hover.
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A bar that came and went would change the viewport's width, and with it possibly the number
    // of tiles per row.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(TileGeometry::kTileHeight + TileGeometry::kGap);
    // Counted in pixels, because the scroll mode above is per pixel.
    verticalScrollBar()->setSingleStep(40);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));

    // The cells are painted on the viewport, so that is the widget to update, not the view.
    connect(delegate_, &GridProductItem::animationFrame, viewport(), qOverload<>(&QWidget::update));
    auto& preferences = services_.preferences;
    delegate_->setLowStockThreshold(stock::lowStockThreshold(preferences));
    connect(&preferences, &LocalPreferences::changed, this, [this](const QString& key) {
        if (key == LocalPreferences::kLowStockThreshold) {
            delegate_->setLowStockThreshold(stock::lowStockThreshold(services_.preferences));
            viewport()->update();
        }
    });
    // The address that comes with the signal is dropped and the whole viewport is repainted,
    // whichever tile the picture belongs to.
    connect(&services_.pictures, &NetworkImageCache::pictureArrived, viewport(),
            qOverload<>(&QWidget::update));
}

void ProductGridView::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // A viewport 1000 px wide gives 1000 / 210 = 4 tiles, which the stretched columns widen to 250
    // px each. Below 210 px the division gives 0, and max() keeps one tile per row.
    tiles_->setTilesPerRow(std::max(1, viewport()->width() / kMinTileWidth));
}

void ProductGridView::reload() {
    tiles_->reload(Registry::get<FunctionalityController>().filteredProducts.value());
}

void ProductGridView::refreshCartState() {
    tiles_->refreshCartState();
}

void ProductGridView::tapAt(const QPoint& position) {
    const QModelIndex index = indexAt(position);
    const ProductPtr product = tiles_->productAt(index);
    if (!product) {
        return;
    }
    CartController& cart = Registry::get<CartController>();
    const TileGeometry g = TileGeometry::forCell(visualRect(index));
    // The state is taken before anything changes the cart, so the buttons are judged as they stood
    // at the tap.
    const sale::TileState state = sale::tileState(*product, cart.cartItems.value());
    bool playShutter = false;
    // A greyed button is still a button: a tap on it does nothing, it does not reach the tile.
    if (g.plus.contains(position)) {
        // When the button is disabled, && stops before the cart call, so the cart stays as it is
        // and no sound plays.
        playShutter = state.plusEnabled && sale::increaseFromTile(cart, product);
    } else if (g.minus.contains(position)) {
        playShutter = state.minusEnabled && sale::decreaseFromTile(cart, product);
    } else if (g.tile.contains(position)) {
        // The unsellable check applies just when the product has no line in the cart yet; a tap on
        // one already there goes straight to tapTile().
        const bool adds = !sale::firstLineOfProduct(cart.cartItems.value(), product->productId);
        if (adds && sale::noticeUnsellable(*product, services_.navigator)) {
            return;
        }
        playShutter = sale::tapTile(cart, product, services_.clock) == sale::CartChange::Added;
    }
    if (playShutter) {
        sharedTileSoundPlayer().play(kShutterSound);
    }
}

void ProductGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The tap counts on release, at the place where the button was let go.
        tapAt(event->position().toPoint());
    }
    QTableView::mouseReleaseEvent(event);
}

void ProductGridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    const ProductPtr product = tiles_->productAt(index);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (product) {
        const TileGeometry g = TileGeometry::forCell(visualRect(index));
        const sale::TileState state =
            sale::tileState(*product, Registry::get<CartController>().cartItems.value());
        // Out of stock is tested first and so overrides the plus, the minus and the tile. The rest
        // follows the order of tapAt(), so the cursor and the tap agree on which part is hit;
        // between tiles the plain arrow stays.
        if (state.outOfStock) {
            shape = Qt::ForbiddenCursor;
        } else if (g.plus.contains(position)) {
            shape = state.plusEnabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor;
        } else if (g.minus.contains(position)) {
            shape = state.minusEnabled ? Qt::PointingHandCursor : Qt::ForbiddenCursor;
        } else if (g.tile.contains(position)) {
            shape = Qt::PointingHandCursor;
        }
    }
    viewport()->setCursor(shape);
    QTableView::mouseMoveEvent(event);
}
