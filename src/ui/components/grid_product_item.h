#pragma once

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <QTimer>
#include <utility>

#include "models/product_model.h"

// Where the parts of a product tile are, for drawing and for hit-testing taps.
class NetworkImageCache;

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

// A product name in at most two lines of `width`: the first broken at a space, the second
// elided when the name is longer still.
std::pair<QString, QString> nameLines(const QString& name, const QFontMetrics& metrics, int width);

// Draws one product tile of the sale screen: picture with the cart badge, name (red at no
// stock), description, price and stock lines, plus and minus buttons, the amber "Low stock"
// badge at or below the threshold, and the "Out of stock" cover at 0 or below. The badge slides in
// the first time it is shown for a product.
class GridProductItem : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit GridProductItem(NetworkImageCache& pictures, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setLowStockThreshold(qint64 threshold) { lowStockThreshold_ = threshold; }
    // The stock line the tile of a product last put on the screen ("39 remaining"), empty
    // before its first paint: what the cashier sees, not what a new drawing would show.
    QString drawnStockLine(const QString& productId) const { return drawnStock_.value(productId); }

  Q_SIGNALS:
    // A badge is still sliding; the view repaints.
    void animationFrame();

  private:
    NetworkImageCache& pictures_;
    // 0 = hidden to the right, 1 = in place.
    qreal badgeProgress(const QString& productId, bool inCart) const;
    // Draws one line of text, elided to the box and centred in its height, from a laid-out
    // text kept per text, font and width: shaping every text of every tile on each keystroke
    // is most of a repaint.
    void drawLine(QPainter& painter, const QRectF& box, const QFont& font, const QColor& color,
                  const QString& text) const;

    mutable QHash<QString, QElapsedTimer> badgeShownSince_;
    mutable QTimer frames_;
    mutable QHash<QString, QStaticText> lines_;
    mutable QHash<QString, QString> drawnStock_;
    qint64 lowStockThreshold_ = 0;
};
