#pragma once

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <memory>

class ImageLoader;
class Registry;

// Product pictures ready to paint, so tiles and cart lines can ask for them on every paint.
// Only what is on screen asks; the fetching, with its memory and disk caches, is the
// ImageLoader's it is given.
class NetworkImageCache : public QObject {
    Q_OBJECT
  public:
    enum class State { Loading, Ready, Failed };

    explicit NetworkImageCache(ImageLoader& loader, QObject* parent = nullptr);

    // The picture at `url`; starts fetching it when it is not there yet. Addresses other
    // than http(s), empty ones and undecodable answers give Failed.
    State picture(const QString& url, QPixmap* out);

    // The grey symbol drawn while a picture loads ("image") or when it failed
    // ("broken_image"), drawn from the icon font once per size.
    QPixmap placeholderSymbol(const QString& symbol, int size);

  Q_SIGNALS:
    void pictureArrived(const QString& url);

  private:
    void onLoaded(const QString& url, const QImage& image);

    ImageLoader& loader_;
    QCache<QString, QPixmap> pictures_{qsizetype(64) * 1024};  // cost in kilobytes
    QSet<QString> loading_;
    QSet<QString> failed_;
    QHash<QString, QPixmap> symbols_;
};

// Draws a picture of `pictures` cropped to fill `box` with rounded corners, or a grey
// placeholder with an image symbol (loading) or a broken-image symbol (failed).
class QPainter;
void paintProductPicture(QPainter& painter, NetworkImageCache& pictures, const QRectF& box,
                         const QString& url, qreal radius);

// Registers `loader` (every picture from an address goes through it) and the product picture
// cache over it, in that order.
void registerPictureServices(Registry& registry, std::shared_ptr<ImageLoader> loader);
