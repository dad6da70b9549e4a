#include "components/grid_product_item.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include "components/network_image_cache.h"
#include "controllers/cart_controller.h"
#include "controllers/registry.h"
#include "sale/cart_rules.h"
#include "sale/product_tiles_model.h"
#include "stock/low_stock.h"
#include "styles/colors.h"
#include "styles/icons.h"

namespace {
constexpr int kBadgeSlideMs = 350;
constexpr int kButtonSize = 26;
const QColor kAmber(0xFF, 0xB3, 0x00);
}  // namespace

TileGeometry TileGeometry::forCell(const QRect& cell) {
    TileGeometry g;
    const qreal half = kGap / 2.0;
    g.tile = QRectF(cell).adjusted(half, half, -half, -half);
    const qreal padding = 8;
    g.picture = QRectF(g.tile.left(), g.tile.top(), g.tile.width(), g.tile.height() / 2);
    const qreal left = g.tile.left() + padding;
    const qreal width = g.tile.width() - 2 * padding;
    g.name = QRectF(left, g.picture.bottom() + 6, width, 20);
    g.description = QRectF(left, g.name.bottom() + 2, width, 16);
    const qreal bottom = g.tile.bottom() - padding;
    g.minus = QRectF(g.tile.right() - padding - kButtonSize, bottom - kButtonSize, kButtonSize,
                     kButtonSize);
    g.plus = g.minus.translated(0, -(kButtonSize + 4));
    const qreal textWidth = g.minus.left() - left - 4;
    g.stock = QRectF(left, bottom - 18, textWidth, 18);
    g.price = QRectF(left, g.stock.top() - 22, textWidth, 22);
    g.lowStock = QRectF(g.picture.left() + 6, g.picture.top() + 6, 78, 22);
    return g;
}

GridProductItem::GridProductItem(QObject* parent) : QStyledItemDelegate(parent) {
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, [this] {
        bool sliding = false;
        for (const QElapsedTimer& since : std::as_const(badgeShownSince_)) {
            sliding = sliding || since.elapsed() < kBadgeSlideMs;
        }
        if (!sliding) {
            frames_.stop();
        }
        Q_EMIT animationFrame();
    });
}

QSize GridProductItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {200, TileGeometry::kTileHeight + TileGeometry::kGap};
}

qreal GridProductItem::badgeProgress(const QString& productId, bool inCart) const {
    if (!inCart) {
        badgeShownSince_.remove(productId);
        return 0;
    }
    auto it = badgeShownSince_.find(productId);
    if (it == badgeShownSince_.end()) {
        it = badgeShownSince_.insert(productId, QElapsedTimer());
        it->start();
        frames_.start();
    }
    const qreal t = std::min<qreal>(1.0, qreal(it->elapsed()) / kBadgeSlideMs);
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

namespace {
void paintButton(QPainter& painter, const QRectF& box, const QString& symbol, bool enabled,
                 QHash<QString, QPixmap>& icons) {
    QPainterPath path;
    path.addRoundedRect(box, 4, 4);
    painter.fillPath(path, enabled ? AppPalette::primary() : AppPalette::inactive());
    const int size = kButtonSize - 6;
    // Drawn from the icon font once, not on every paint of every tile.
    auto icon = icons.constFind(symbol);
    if (icon == icons.cend()) {
        icon = icons.insert(symbol, materialIcon(symbol, Qt::white, size));
    }
    painter.drawPixmap(QPointF(box.center().x() - size / 2.0, box.center().y() - size / 2.0),
                       *icon);
}
}  // namespace

void GridProductItem::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const ProductPtr product = index.data(ProductTilesModel::ProductRole).value<ProductPtr>();
    if (!product) {
        return;
    }
    const TileGeometry g = TileGeometry::forCell(option.rect);
    const sale::TileState state =
        sale::tileState(*product, Registry::get<CartController>().cartItems.value());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(g.tile, 10, 10);
    painter->fillPath(card, Qt::white);
    painter->setPen(QColor(0xE6, 0xE6, 0xE6));
    painter->drawPath(card);

    paintProductPicture(*painter, g.picture, product->images.value(0), 10);

    const qreal progress = badgeProgress(product->productId, bool(state.line));
    if (state.line && progress > 0) {
        QFont badgeFont = option.font;
        badgeFont.setBold(true);
        const QString count = QString::number(state.line->quantity);
        const qreal width =
            std::max<qreal>(26, QFontMetricsF(badgeFont).horizontalAdvance(count) + 14);
        const qreal slide = (1 - progress) * (width + 8);
        QRectF badge(g.picture.right() - width - 6 + slide, g.picture.top() + 6, width, 26);
        painter->save();
        painter->setClipRect(g.tile);
        QPainterPath pill;
        pill.addRoundedRect(badge, 13, 13);
        painter->fillPath(pill, AppPalette::action());
        painter->setFont(badgeFont);
        painter->setPen(Qt::white);
        painter->drawText(badge, Qt::AlignCenter, count);
        painter->restore();
    }

    if (stock::showsLowStockBadge(*product, lowStockThreshold_)) {
        QPainterPath pill;
        pill.addRoundedRect(g.lowStock, 11, 11);
        painter->fillPath(pill, kAmber);
        QFont badgeFont = option.font;
        badgeFont.setBold(true);
        badgeFont.setPointSizeF(std::max<qreal>(7, option.font.pointSizeF() - 1));
        painter->setFont(badgeFont);
        painter->setPen(Qt::black);
        painter->drawText(g.lowStock, Qt::AlignCenter, QStringLiteral("Low stock"));
    }

    QFont nameFont = option.font;
    nameFont.setBold(true);
    nameFont.setPointSizeF(option.font.pointSizeF() + 1);
    painter->setFont(nameFont);
    painter->setPen(state.outOfStock ? QColor(Qt::red) : QColor(Qt::black));
    painter->drawText(
        g.name, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(product->name, Qt::ElideRight, int(g.name.width())));

    QFont smallFont = option.font;
    smallFont.setPointSizeF(std::max<qreal>(7, option.font.pointSizeF() - 1.5));
    painter->setFont(smallFont);
    painter->setPen(Qt::gray);
    painter->drawText(g.description, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(smallFont).elidedText(product->description, Qt::ElideRight,
                                                         int(g.description.width())));
    painter->drawText(
        g.stock, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(smallFont).elidedText(product->quantity + QStringLiteral(" remaining"),
                                           Qt::ElideRight, int(g.stock.width())));

    QFont priceFont = option.font;
    priceFont.setBold(true);
    painter->setFont(priceFont);
    painter->setPen(AppPalette::primary());
    painter->drawText(g.price, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(priceFont).elidedText(product->price + QStringLiteral(" ZMW"),
                                                         Qt::ElideRight, int(g.price.width())));

    paintButton(*painter, g.plus, QStringLiteral("add"), state.plusEnabled, buttonIcons_);
    paintButton(*painter, g.minus, QStringLiteral("remove"), state.minusEnabled, buttonIcons_);

    if (state.outOfStock) {
        painter->fillPath(card, QColor(255, 255, 255, 235));
        QFont coverFont = option.font;
        coverFont.setBold(true);
        coverFont.setPointSizeF(option.font.pointSizeF() + 8);
        painter->setFont(coverFont);
        painter->setPen(Qt::red);
        painter->drawText(g.tile, Qt::AlignCenter, QStringLiteral("Out of stock"));
    }
    painter->restore();
}
