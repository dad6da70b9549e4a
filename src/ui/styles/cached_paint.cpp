/*
 * Paints through QPixmapCache: on a hit the pixmap is only copied, on a miss it is first drawn on
 * a transparent ground, stored and then copied the same way.
 */
#include "styles/cached_paint.h"

#include <QPaintDevice>
#include <QPixmapCache>
#include <cmath>

void drawCached(QPainter& painter, const QRectF& box, const QString& key,
                const std::function<void(QPainter&, const QRectF&)>& paint) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded up so that a fractional box loses no edge: 10.5 wide at ratio 1.5 is 15.75, so 16
    // device pixels.
    const QSize pixels(static_cast<int>(std::ceil(box.width() * ratio)),
                       static_cast<int>(std::ceil(box.height() * ratio)));
    if (pixels.isEmpty()) {
        return;
    }
    const QString cacheKey =
        QStringLiteral("%1@%2x%3").arg(key).arg(pixels.width()).arg(pixels.height());
    QPixmap pixmap;
    if (!QPixmapCache::find(cacheKey, &pixmap)) {
        pixmap = QPixmap(pixels);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter onPixmap(&pixmap);
        onPixmap.setRenderHint(QPainter::Antialiasing);
        onPixmap.setRenderHint(QPainter::SmoothPixmapTransform);
        paint(onPixmap, QRectF(QPointF(0, 0), box.size()));
        // Painting ends before the cache takes its copy.
        onPixmap.end();
        QPixmapCache::insert(cacheKey, pixmap);
    }
    painter.drawPixmap(box.topLeft(), pixmap);
}
