#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <thread>

// A picture from assets/ read by the one decoder its file name names. Reading by path lets
// Qt probe the file with every image plugin, loading them all (tens of milliseconds at
// start-up); this loads only the one it needs. A null pixmap when the file does not read.
QPixmap assetPixmap(const QString& name);
// The same as an icon.
QIcon assetIcon(const QString& name);
// The same as an image (any thread).
QImage assetImage(const QString& name);

// Decodes the pictures `names` on a worker thread while the first screen is being built;
// assetPixmap takes them from it (waiting for one still being decoded) and keeps them for
// later calls. Destroying it waits for the thread. Needs the application (the assets folder
// is found beside its executable).
class AssetPictureWarmUp {
  public:
    explicit AssetPictureWarmUp(const QStringList& names);
    AssetPictureWarmUp(const AssetPictureWarmUp&) = delete;
    AssetPictureWarmUp& operator=(const AssetPictureWarmUp&) = delete;

  private:
    std::jthread thread_;  // joined when this is destroyed
};
