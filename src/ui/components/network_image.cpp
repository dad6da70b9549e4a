/*
 * Shows one picture from an address and swaps between placeholder, picture and error picture as
 * its state changes. setUrl settles the state at once from the loader's cache or starts a request,
 * whose answer comes back through onFinished. Painting reads the state and never starts a load.
 */
#include "components/network_image.h"

#include <QPainter>
#include <QPainterPath>

#include "controllers/registry.h"
#include "images/image_loader.h"

NetworkImage::NetworkImage(QSize size, QPixmap placeholder, QPixmap errorPicture, QWidget* parent)
    : QWidget(parent),
      loader_(Registry::get<ImageLoader>()),
      size_(size),
      placeholder_(std::move(placeholder)),
      error_(std::move(errorPicture)) {
    setFixedSize(size_);
    connect(&loader_, &ImageLoader::finished, this, &NetworkImage::onFinished);
}

// Setting the same address again does nothing unless it failed, in which case it is tried again. A
// new widget starts as Failed, so its first call always goes through.
void NetworkImage::setUrl(const QString& url) {
    if (url == url_ && state_ != State::Failed)
        return;
    url_ = url;
    image_ = {};
    if (!ImageLoader::isFetchable(url)) {
        state_ = State::Failed;
    } else if (const QImage image = loader_.cached(url); !image.isNull()) {
        image_ = image;
        state_ = State::Loaded;
    } else {
        // Set before the request, because onFinished drops an answer that comes in any other
        // state, even one given during the call.
        state_ = State::Loading;
        loader_.request(url);
    }
    update();
}

void NetworkImage::setCornerRadius(qreal radius) {
    radius_ = radius;
    update();
}

// The loader reports to all its listeners, so answers for other addresses, or for one this widget
// has since left, are dropped here. A null image means failure.
void NetworkImage::onFinished(const QString& url, const QImage& image) {
    if (url != url_ || state_ != State::Loading)
        return;
    image_ = image;
    state_ = image.isNull() ? State::Failed : State::Loaded;
    update();
}

void NetworkImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box = rect();
    if (radius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, radius_, radius_);
        painter.setClipPath(clip);
    }
    if (state_ == State::Loaded) {
        // Cover the box, keeping the picture's proportions.
        const QSizeF scaled =
            QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A 200x100 picture in a 100x100 box keeps its size and starts at x = -50, so 50 pixels
        // are cut off on each side.
        const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2),
                            scaled);
        painter.drawImage(target, image_);
        return;
    }
    const QPixmap& stand_in = state_ == State::Loading ? placeholder_ : error_;
    if (stand_in.isNull())
        return;
    const QSizeF scaled = stand_in.deviceIndependentSize().scaled(box.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(
        QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), stand_in,
        QRectF(stand_in.rect()));
}
