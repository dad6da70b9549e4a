#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// A picture from assets/ read by the one decoder its file name names. Reading by path lets
// Qt probe the file with every image plugin, loading them all (tens of milliseconds at
// start-up); this loads only the one it needs. A null pixmap when the file does not read.
QPixmap assetPixmap(const QString& name);
// The same as an icon.
QIcon assetIcon(const QString& name);
