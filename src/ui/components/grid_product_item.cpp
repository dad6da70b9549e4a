/*
 * Lays out and paints the product tiles. Each paint takes the product from the model, works out
 * its state from the cart at that moment, and places the parts with TileGeometry. Painting is
 * const, so what it remembers sits in mutable members: laid-out lines, the stock text last drawn,
 * and the time each cart badge appeared. A timer reads those times and emits animationFrame, so
 * that the view repaints until the last badge is in place.
 */
#include "components/grid_product_item.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>

#include "components/network_image_cache.h"
#include "controllers/cart_controller.h"
#include "controllers/registry.h"
#include "money/money_format.h"
#include "sale/cart_rules.h"
#include "sale/product_tiles_model.h"
#include "stock/low_stock.h"
#include "styles/cached_paint.h"
#include "styles/colors.h"
#include "styles/icons.h"

namespace {
constexpr int kBadgeSlideMs = 350;
constexpr int kButtonSize = 26;
const QColor kAmber(0xFF, 0xB3, 0x00);
}  // namespace

std::pair<QString, QString> nameLines(const QString& name, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(name) <= width) {
        return {name, {}};
    }
    // The first line ends at the last space that fits; a word longer than the line is cut.
    qsizetype cut = 0;
    for (qsizetype at = name.indexOf(QLatin1Char(' ')); at > 0;
         at = name.indexOf(QLatin1Char(' '), at + 1)) {
        if (metrics.horizontalAdvance(name.left(at)) > width) {
            break;
        }
        cut = at;
    }
    // No space was usable, so the word is cut by characters. Starting at 1 takes something off the
    // name even when the width holds not a single character.
    if (cut == 0) {
        cut = 1;
        while (cut < name.size() && metrics.horizontalAdvance(name.left(cut + 1)) <= width) {
            ++cut;
        }
    }
    return {name.left(cut).trimmed(),
            metrics.elidedText(name.mid(cut).trimmed(), Qt::ElideRight, width)};
}

// For a 200 x 260 cell at the origin the tile runs from (5, 5) to (195, 255) and the picture ends
// at 130. Name and description then fill 134 to 190, minus sits at (161, 221) with plus above it
// at 191, and price and stock get the 144 pixels left of the buttons.
TileGeometry TileGeometry::forCell(const QRect& cell) {
    TileGeometry g;
    const qreal half = kGap / 2.0;
    g.tile = QRectF(cell).adjusted(half, half, -half, -half);
    const qreal padding = 8;
    g.picture = QRectF(g.tile.left(), g.tile.top(), g.tile.width(), g.tile.height() / 2);
    const qreal left = g.tile.left() + padding;
    const qreal width = g.tile.width() - 2 * padding;
    g.name = QRectF(left, g.picture.bottom() + 4, width, 38);  // two lines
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

// The view must repaint on animationFrame, since the delegate cannot do so itself. The timer runs
// only while a badge slides.
GridProductItem::GridProductItem(NetworkImageCache& pictures, QObject* parent)
    : QStyledItemDelegate(parent), pictures_(pictures) {
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, [this] {
        bool sliding = false;
        for (const QElapsedTimer& since : std::as_const(badgeShownSince_)) {
            sliding = sliding || since.elapsed() < kBadgeSlideMs;
        }
        if (!sliding) {
            frames_.stop();
        }
        // Emitted even on the tick that stops the timer, so the last repaint finds every badge at
        // its final place.
        Q_EMIT animationFrame();
    });
}

void GridProductItem::drawLine(QPainter& painter, const QRectF& box, const QFont& font,
                               const QColor& color, const QString& text) const {
    const int width = static_cast<int>(box.width());
    // The colour is left out of the key because the pen is set at drawing time: a name turning red
    // reuses its layout. The width belongs in it, as the elision depends on it.
    const QString key =
        font.key() + QLatin1Char('|') + QString::number(width) + QLatin1Char('|') + text;
    auto line = lines_.constFind(key);
    if (line == lines_.cend()) {
        // Bounded: a catalogue's worth of lines, then start again.
        constexpr qsizetype kMaxLines = 4000;
        if (lines_.size() >= kMaxLines) {
            lines_.clear();
        }
        QStaticText laidOut(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
        // Keeps a product text that happens to contain markup from being laid out as rich text.
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), font);
        line = lines_.insert(key, laidOut);
    }
    painter.setFont(font);
    painter.setPen(color);
    const qreal top = box.top() + (box.height() - line->size().height()) / 2;
    painter.drawStaticText(QPointF(box.left(), top), *line);
}

QSize GridProductItem::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {200, TileGeometry::kTileHeight + TileGeometry::kGap};
}

// The start time stays after the slide is over, which keeps later repaints at 1. Leaving the cart
// removes it, so a product added again slides in again.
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
    // The curve slows towards the end: at 175 ms, half the time, progress is already 0.875.
    const qreal t = std::min<qreal>(1.0, qreal(it->elapsed()) / kBadgeSlideMs);
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

namespace {
// Symbol and enabled state are all that varies between buttons, so together they make the cache
// key; anything else that changed the look would have to join it.
void paintButton(QPainter& painter, const QRectF& box, const QString& symbol, bool enabled) {
    // Drawn once per kind, then copied: a keystroke repaints every tile.
    const QString key = QStringLiteral("tile-button/%1/%2").arg(symbol).arg(enabled);
    drawCached(painter, box, key, [&symbol, enabled](QPainter& onPixmap, const QRectF& area) {
        QPainterPath path;
        path.addRoundedRect(area, 4, 4);
        onPixmap.fillPath(path, enabled ? AppPalette::primary() : AppPalette::inactive());
        const int size = kButtonSize - 6;
        onPixmap.drawPixmap(QPointF(area.center().x() - size / 2.0, area.center().y() - size / 2.0),
                            materialIcon(symbol, Qt::white, size));
    });
}
}  // namespace

void GridProductItem::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const ProductPtr product = index.data(ProductTilesModel::ProductRole).value<ProductPtr>();
    if (!product) {
        return;
    }
    const TileGeometry g = TileGeometry::forCell(option.rect);
    // Read from the cart on each paint, so a cart change needs only a repaint to show here, not a
    // change in the model.
    const sale::TileState state =
        sale::tileState(*product, Registry::get<CartController>().cartItems.value());

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(g.tile, 10, 10);
    drawCached(*painter, g.tile, QStringLiteral("tile-card"),
               [](QPainter& onPixmap, const QRectF& area) {
                   QPainterPath shape;
                   // Half a pixel of inset keeps the one-pixel outline whole inside the cached
                   // picture.
                   shape.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
                   onPixmap.fillPath(shape, Qt::white);
                   onPixmap.setPen(QColor(0xE6, 0xE6, 0xE6));
                   onPixmap.drawPath(shape);
               });

    paintProductPicture(*painter, pictures_, g.picture, product->images.value(0), 10);

    // Called for products outside the cart too, since that call is what clears their start time.
    const qreal progress = badgeProgress(product->productId, bool(state.line));
    if (state.line && progress > 0) {
        QFont badgeFont = option.font;
        badgeFont.setBold(true);
        const QString count = QString::number(state.line->quantity);
        // The minimum of 26 equals the height, so a short count sits in a circle; a count 30 wide
        // gets a pill of 44.
        const qreal width =
            std::max<qreal>(26, QFontMetricsF(badgeFont).horizontalAdvance(count) + 14);
        // At progress 0 the badge starts 2 pixels beyond the picture's right edge; at 0.875 a
        // badge 26 wide is 4.25 pixels from its place.
        const qreal slide = (1 - progress) * (width + 8);
        QRectF badge(g.picture.right() - width - 6 + slide, g.picture.top() + 6, width, 26);
        painter->save();
        // Without the clip a sliding badge would be drawn over the neighbouring tile.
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
    // Two lines before the name is cut: "Mealie Meal 10 kg" must not read "Mealie Meal 1…".
    const QColor nameColour = state.outOfStock ? QColor(Qt::red) : QColor(Qt::black);
    const auto [first, second] =
        nameLines(product->name, QFontMetrics(nameFont), int(g.name.width()));
    const QRectF firstBox(g.name.left(), g.name.top(), g.name.width(), g.name.height() / 2);
    // A name on one line gets the whole 38-pixel box and is centred in it; two lines get 19 each.
    drawLine(*painter, second.isEmpty() ? g.name : firstBox, nameFont, nameColour, first);
    if (!second.isEmpty()) {
        drawLine(*painter, firstBox.translated(0, firstBox.height()), nameFont, nameColour, second);
    }

    QFont smallFont = option.font;
    smallFont.setPointSizeF(std::max<qreal>(7, option.font.pointSizeF() - 1.5));
    drawLine(*painter, g.description, smallFont, Qt::gray, product->description);
    const QString stockLine = product->quantity + QStringLiteral(" remaining");
    drawLine(*painter, g.stock, smallFont, Qt::gray, stockLine);
    // Noted as it is drawn, because drawnStockLine() reports what is on the screen and not the
    // product's present quantity.
    drawnStock_.insert(product->productId, stockLine);

    QFont priceFont = option.font;
    priceFont.setBold(true);
    drawLine(*painter, g.price, priceFont, AppPalette::primary(),
             money_format::displayText(product->price));

    paintButton(*painter, g.plus, QStringLiteral("add"), state.plusEnabled);
    paintButton(*painter, g.minus, QStringLiteral("remove"), state.minusEnabled);

    // Comes last so that it covers the picture, badges and buttons; at alpha 235 the tile still
    // shows through faintly.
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
