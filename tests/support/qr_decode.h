#pragma once

#include <QImage>
#include <QString>

// Reads the QR code in `image` back with zbarimg, as a phone camera would. Returns the
// decoded text, empty when nothing was read; `available` tells whether zbarimg is installed
// (scripts/test installs it).
QString decodeQrCode(const QImage& image, bool* available = nullptr);
