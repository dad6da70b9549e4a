/*
 * Keeps decoded product pictures as pixmaps and paints them into tiles, so a paint can ask by
 * address without waiting for a load. picture() answers from the stored pixmaps or the failed set,
 * and otherwise asks the loader once and reports Loading. The loader's answer lands in onLoaded,
 * which files it and emits pictureArrived so that views can repaint and ask again. An address is
 * in loading_ only between the request and its answer.
 */
#include "components/network_image_cache.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include "controllers/registry.h"
#include "images/image_loader.h"
#include "styles/cached_paint.h"
#include "styles/icons.h"

// The cache keeps a reference to the loader, so the loader is registered first and has to outlive
// it.
void registerPictureServices(Registry& registry, std::shared_ptr<ImageLoader> loader) {
    ImageLoader& registered = registry.put(std::move(loader));
    registry.put(std::make_shared<NetworkImageCache>(registered));
}

NetworkImageCache::NetworkImageCache(ImageLoader& loader, QObject* parent)
    : QObject(parent), loader_(loader) {
    connect(&loader_, &ImageLoader::finished, this, &NetworkImageCache::onLoaded);
}

// `out` is written only when the result is Ready. Failures are remembered for the life of the
// cache and not tried again. A pixmap the cache has evicted is in neither set, so asking for it
// starts a new request.
NetworkImageCache::State NetworkImageCache::picture(const QString& url, QPixmap* out) {
    if (const QPixmap* cached = pictures_.object(url)) {
        *out = *cached;
        return State::Ready;
    }
    if (failed_.contains(url)) {
        return State::Failed;
    }
    if (!ImageLoader::isFetchable(url)) {
        failed_.insert(url);
        return State::Failed;
    }
    if (!loading_.contains(url)) {
        // Must come before the request: onLoaded ignores addresses missing from this set, so an
        // immediate answer would be lost and the address would stay Loading.
        loading_.insert(url);
        // Answers at once when the loader already holds the picture.
        loader_.request(url);
        if (const QPixmap* cached = pictures_.object(url)) {
            *out = *cached;
            return State::Ready;
        }
        if (failed_.contains(url)) {
            return State::Failed;
        }
    }
    return State::Loading;
}

QPixmap NetworkImageCache::placeholderSymbol(const QString& symbol, int size) {
    // Size is part of the key, for example "image/40", so each size is rendered separately and
    // stays sharp.
    const QString key = symbol + QLatin1Char('/') + QString::number(size);
    auto it = symbols_.constFind(key);
    if (it == symbols_.cend()) {
        it = symbols_.insert(key, materialIcon(symbol, QColor(0xBD, 0xBD, 0xBD), size));
    }
    return *it;
}

void NetworkImageCache::onLoaded(const QString& url, const QImage& image) {
    if (!loading_.remove(url)) {
        return;  // asked for by another screen
    }
    if (image.isNull()) {
        failed_.insert(url);
    } else {
        // The cost is in kilobytes, at least 1 so that tiny pictures still count. A 500x500
        // picture at 4 bytes a pixel costs 976, so about 67 of them fit in the limit of 65536.
        const int kilobytes = std::max(1, static_cast<int>(image.sizeInBytes() / 1024));
        // The QCache owns the pixmap and may delete it on a later insert, which is why picture()
        // hands out copies.
        pictures_.insert(url, new QPixmap(QPixmap::fromImage(image)), kilobytes);
    }
    // Sent for failures too, so that the loading symbol gives way to the broken one.
    Q_EMIT pictureArrived(url);
}

void paintProductPicture(QPainter& painter, NetworkImageCache& pictures, const QRectF& box,
                         const QString& url, qreal radius) {
    QPixmap pixmap;
    // The address enters the key only when the picture is ready, so tiles that are loading share
    // one drawing, and so do failed ones.
    const NetworkImageCache::State state = pictures.picture(url, &pixmap);
    // The rounded, cropped picture is made once per picture, size and state, then copied:
    // clipping to a rounded path on every paint of every tile is slow.
    const QString key = QStringLiteral("product-picture/%1/%2/%3")
                            .arg(static_cast<int>(state))
                            .arg(radius)
                            .arg(state == NetworkImageCache::State::Ready ? url : QString());
    drawCached(painter, box, key, [&](QPainter& onPixmap, const QRectF& area) {
        QPainterPath clip;
        clip.addRoundedRect(area, radius, radius);
        onPixmap.setClipPath(clip);
        if (state == NetworkImageCache::State::Ready && !pixmap.isNull()) {
            // Cover the box, cropping the longer side.
            const QSizeF scaled =
                QSizeF(pixmap.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(area.center() - QPointF(scaled.width() / 2, scaled.height() / 2),
                                scaled);
            onPixmap.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
            return;
        }
        onPixmap.fillRect(area, QColor(0xEE, 0xEE, 0xEE));
        // Half the shorter side, at most 40: a 120x60 box gives 30, and a 200x100 box gives 40
        // instead of 50.
        const int size =
            static_cast<int>(std::min<qreal>(40, std::min(area.width(), area.height()) / 2));
        const QString symbol = state == NetworkImageCache::State::Failed
                                   ? QStringLiteral("broken_image")
                                   : QStringLiteral("image");
        const QPixmap icon = pictures.placeholderSymbol(symbol, std::max(size, 8));
        onPixmap.drawPixmap(QPointF(area.center().x() - size / 2.0, area.center().y() - size / 2.0),
                            icon);
    });
}
