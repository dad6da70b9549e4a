#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTimer>

#include "models/product_model.h"

// Where the parts of a product tile are, for drawing and for hit-testing taps.
struct TileGeometry {
    static constexpr int kTileHeight = 250;
    static constexpr int kGap = 10;

    QRectF tile;
    QRectF picture;
    QRectF plus;
    QRectF minus;
    QRectF name;
    QRectF description;
    QRectF price;
    QRectF stock;
    QRectF lowStock;  // the amber "Low stock" badge at the picture's top left

    // `cell` is the grid cell; the tile leaves half the gap on every side.
    static TileGeometry forCell(const QRect& cell);
};

// Draws one product tile of the sale screen: picture with the cart badge, name (red at stock
// "0"), description, price and stock lines, plus and minus buttons, the amber "Low stock"
// badge at or below the threshold, and the "Out of stock" cover at 0. The badge slides in the first
// time it is shown for a product.
class GridProductItem : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit GridProductItem(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setLowStockThreshold(qint64 threshold) { lowStockThreshold_ = threshold; }

  Q_SIGNALS:
    // A badge is still sliding; the view repaints.
    void animationFrame();

  private:
    // 0 = hidden to the right, 1 = in place.
    qreal badgeProgress(const QString& productId, bool inCart) const;

    mutable QHash<QString, QElapsedTimer> badgeShownSince_;
    mutable QTimer frames_;
    // The button symbols, drawn from the icon font once.
    mutable QHash<QString, QPixmap> buttonIcons_;
    qint64 lowStockThreshold_ = 0;
};
