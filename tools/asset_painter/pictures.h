#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

// The application's pictures, drawn with QPainter and the Material icon font.
QImage logoPicture(int side);
// An icon glyph in `color` on a transparent square.
QImage glyphPicture(const QString& icon, const QColor& color, int side);
// An icon glyph in `color` on a rounded badge of `badge`.
QImage badgePicture(const QString& icon, const QColor& color, const QColor& badge, int side);
QImage posterPicture(QSize size);
QList<QImage> printingFrames(int side, int count);
QList<QImage> aiFrames(int side, int count);
