#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <functional>

// Draws into `box` what `paint` draws, from a pixmap made once per key, size and pixel
// ratio and then kept in QPixmapCache. For shapes that many cells repeat on every paint
// (rounded cards, buttons, picture frames): antialiased paths are slow to fill and stroke,
// a pixmap is quick to copy. `paint` gets a painter on the pixmap and the box at (0, 0).
void drawCached(QPainter& painter, const QRectF& box, const QString& key,
                const std::function<void(QPainter&, const QRectF&)>& paint);
