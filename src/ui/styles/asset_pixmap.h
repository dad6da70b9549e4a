#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <optional>
#include <thread>

// A picture of assets/ as a screen shows it: scaled smoothly to fit `fitInto`, keeping its
// proportions, unless that is empty, and painted over in `tint` where it is not transparent
// when a tint is given.
struct AssetPicture {
    QString name;
    QSize fitInto;
    std::optional<QColor> tint;
};

// A picture from assets/ read by the one decoder its file name names. Reading by path lets
// Qt probe the file with every image plugin, loading them all (tens of milliseconds at
// start-up); this loads only the one it needs. A null pixmap when the file does not read.
// Each picture is made once per process.
QPixmap assetPixmap(const QString& name);
QPixmap assetPixmap(const AssetPicture& picture);
// The same as an icon.
QIcon assetIcon(const QString& name);
// The same as an image (any thread), in the format a pixmap is drawn from.
QImage assetImage(const QString& name);
QImage assetImage(const AssetPicture& picture);
// Makes `picture` anew, without keeping it (any thread).
QImage makeAssetPicture(const AssetPicture& picture);

// Makes the pictures `pictures` on a worker thread while the first screen is being built;
// assetPixmap takes them from it (waiting for one still being made) and keeps them for later
// calls. Destroying it waits for the thread. Needs the application (the assets folder is found
// beside its executable).
class AssetPictureWarmUp {
  public:
    explicit AssetPictureWarmUp(const QList<AssetPicture>& pictures);
    AssetPictureWarmUp(const AssetPictureWarmUp&) = delete;
    AssetPictureWarmUp& operator=(const AssetPictureWarmUp&) = delete;

  private:
    std::jthread thread_;  // joined when this is destroyed
};
