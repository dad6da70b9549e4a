#include "styles/asset_pixmap.h"

#include <QFileInfo>
#include <QImageReader>

#include "platform/asset_paths.h"
#include "styles/made_ahead.h"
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
MadeAhead<QImage>& decodedPictures() {
    static MadeAhead<QImage> pictures;
    return pictures;
}

}  // namespace

QImage assetImage(const QString& name) {
    if (std::optional<QImage> decoded = decodedPictures().find(name)) {
        return *decoded;
    }
    QImage image = decode(assetPath(name));
    decodedPictures().keep(name, image);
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
    QList<std::pair<QString, QString>> paths;  // name, path (found on this thread)
    for (const QString& name : names) {
        if (decodedPictures().expect(name)) {
            paths.append({name, assetPath(name)});
        }
    }
    thread_ = std::jthread([paths = std::move(paths)] {
        for (const auto& [name, path] : paths) {
            decodedPictures().deliver(name, decode(path));
        }
    });
}
