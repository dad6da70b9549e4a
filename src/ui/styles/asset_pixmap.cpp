#include "styles/asset_pixmap.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <condition_variable>
#include <mutex>

#include "platform/asset_paths.h"
#include "ui_logging.h"

namespace {

QImage decode(const QString& path) {
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcUi).noquote() << "Could not read the picture" << path << reader.errorString();
    }
    return image;
}

// The pictures decoded once for the process, by name, and those a warm-up is still decoding.
struct DecodedPictures {
    std::mutex mutex;
    std::condition_variable decoded;
    QStringList pending;
    QHash<QString, QImage> images;
};

DecodedPictures& decodedPictures() {
    static DecodedPictures pictures;
    return pictures;
}

}  // namespace

QImage assetImage(const QString& name) {
    DecodedPictures& pictures = decodedPictures();
    {
        std::unique_lock lock(pictures.mutex);
        pictures.decoded.wait(lock, [&] { return !pictures.pending.contains(name); });
        if (const auto found = pictures.images.constFind(name); found != pictures.images.cend()) {
            return *found;
        }
    }
    QImage image = decode(assetPath(name));
    const std::lock_guard lock(pictures.mutex);
    pictures.images.insert(name, image);
    return image;
}

QPixmap assetPixmap(const QString& name) {
    const QImage image = assetImage(name);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QIcon assetIcon(const QString& name) {
    return QIcon(assetPixmap(name));
}

AssetPictureWarmUp::AssetPictureWarmUp(const QStringList& names) {
    DecodedPictures& pictures = decodedPictures();
    QList<std::pair<QString, QString>> paths;  // name, path (found on this thread)
    {
        const std::lock_guard lock(pictures.mutex);
        for (const QString& name : names) {
            if (!pictures.images.contains(name) && !pictures.pending.contains(name)) {
                pictures.pending.append(name);
                paths.append({name, assetPath(name)});
            }
        }
    }
    thread_ = std::thread([&pictures, paths = std::move(paths)] {
        for (const auto& [name, path] : paths) {
            const QImage image = decode(path);
            {
                const std::lock_guard lock(pictures.mutex);
                pictures.images.insert(name, image);
                pictures.pending.removeOne(name);
            }
            pictures.decoded.notify_all();
        }
    });
}

AssetPictureWarmUp::~AssetPictureWarmUp() {
    if (thread_.joinable()) {
        thread_.join();
    }
}
