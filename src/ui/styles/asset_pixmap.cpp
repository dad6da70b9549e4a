#include "styles/asset_pixmap.h"

#include <QFileInfo>
#include <QImageReader>

#include "platform/asset_paths.h"
#include "ui_logging.h"

QPixmap assetPixmap(const QString& name) {
    const QString path = assetPath(name);
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcUi).noquote() << "Could not read the picture" << path << reader.errorString();
        return {};
    }
    return QPixmap::fromImage(image);
}

QIcon assetIcon(const QString& name) {
    return QIcon(assetPixmap(name));
}
