/*
 * Writes the image to a temporary PNG, runs zbarimg on it and returns the trimmed output. A failed
 * save also gives empty text, with `available` still true.
 */
#include "qr_decode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

QString decodeQrCode(const QImage& image, bool* available) {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (available) {
        *available = !zbarimg.isEmpty();
    }
    if (zbarimg.isEmpty()) {
        return {};
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("qr.png"));
    if (!image.save(path)) {
        return {};
    }
    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    // Waits at most 10 seconds; the folder holding the image is removed on return.
    zbar.waitForFinished(10000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}
