/*
 * Decodes, scales and tints pictures and keeps the results in one store for the process.
 * assetPixmap and assetIcon go through assetImage, which takes a picture from the store or makes
 * and keeps it; AssetPictureWarmUp fills the same store from a worker thread. The work is done on
 * QImage, which any thread may use, and QPixmap comes last.
 */
#include "styles/asset_pixmap.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "platform/asset_paths.h"
#include "styles/made_ahead.h"
#include "ui_logging.h"

namespace {

QImage decode(const QString& path) {
    // The suffix alone picks the decoder, in lower case, so "Logo.PNG" is read as png. With
    // detection off, a file whose content does not match its suffix fails to read.
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcUi).noquote() << "Could not read the picture" << path << reader.errorString();
    }
    return image;
}

QImage make(const AssetPicture& picture, const QString& path) {
    QImage image = decode(path);
    if (image.isNull()) {
        return image;
    }
    // The format a pixmap of it is drawn from, so that making the pixmap (on the thread that
    // shows it) need not convert it.
    const QImage::Format drawn =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    image = std::move(image).convertToFormat(drawn);
    if (!picture.fitInto.isEmpty()) {
        // A 200x100 picture fitted into 50x50 becomes 50x25. Smaller pictures are enlarged in the
        // same way.
        image = image.scaled(picture.fitInto, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (picture.tint) {
        QImage tinted(image.size(), QImage::Format_ARGB32_Premultiplied);
        tinted.fill(Qt::transparent);
        QPainter painter(&tinted);
        painter.drawImage(0, 0, image);
        // SourceIn paints the tint in proportion to the alpha already there, so the shape and its
        // soft edges stay while the original colours go.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), *picture.tint);
        // The painter has to let go of the image before it is moved.
        painter.end();
        image = std::move(tinted);
    }
    return image;
}

// Size and tint are part of the key, so variants of one file do not mix: "a.png" fitted into 32x32
// in opaque red gives "a.png@32x32##ffff0000".
QString keyOf(const AssetPicture& picture) {
    QString key = picture.name;
    if (!picture.fitInto.isEmpty()) {
        key += QStringLiteral("@%1x%2").arg(picture.fitInto.width()).arg(picture.fitInto.height());
    }
    if (picture.tint) {
        key += QLatin1Char('#') + picture.tint->name(QColor::HexArgb);
    }
    return key;
}

// The pictures made once for the process, by key, and those a warm-up is still making.
MadeAhead<QImage>& madePictures() {
    static MadeAhead<QImage> pictures;
    return pictures;
}

}  // namespace

QImage makeAssetPicture(const AssetPicture& picture) {
    return make(picture, assetPath(picture.name));
}

QImage assetImage(const AssetPicture& picture) {
    const QString key = keyOf(picture);
    if (std::optional<QImage> made = madePictures().find(key)) {
        return *made;
    }
    QImage image = makeAssetPicture(picture);
    madePictures().keep(key, image);
    return image;
}

QImage assetImage(const QString& name) {
    return assetImage(AssetPicture{name, {}, std::nullopt});
}

QPixmap assetPixmap(const AssetPicture& picture) {
    const QImage image = assetImage(picture);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap assetPixmap(const QString& name) {
    return assetPixmap(AssetPicture{name, {}, std::nullopt});
}

QIcon assetIcon(const QString& name) {
    return QIcon(assetPixmap(name));
}

AssetPictureWarmUp::AssetPictureWarmUp(const QList<AssetPicture>& pictures) {
    struct Job {
        QString key;
        AssetPicture picture;
        QString path;  // found on this thread
    };
    QList<Job> jobs;
    for (const AssetPicture& picture : pictures) {
        const QString key = keyOf(picture);
        // Announced here, before the thread starts, so that an assetImage call right after the
        // constructor already finds the picture expected.
        if (madePictures().expect(key)) {
            jobs.append({key, picture, assetPath(picture.name)});
        }
    }
    thread_ = std::jthread([jobs = std::move(jobs)] {
        for (const Job& job : jobs) {
            // A picture that could not be read is delivered too, as a null image, so each
            // announced key gets its answer.
            madePictures().deliver(job.key, make(job.picture, job.path));
        }
    });
}
