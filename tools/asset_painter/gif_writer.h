#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Writes frames as a looping animated GIF with one fixed palette (a colour cube plus greys;
// pixels under half opacity become transparent). Returns false when the file cannot be written.
bool writeAnimatedGif(const QString& path, const QList<QImage>& frames, int frameDelayMs);
