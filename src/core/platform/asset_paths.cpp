#include "platform/asset_paths.h"

#include <QCoreApplication>
#include <QDir>

QString assetPath(const QString& name) {
    QString folder = qEnvironmentVariable("TALLIMO_ASSETS_DIR");
    if (folder.isEmpty()) {
        folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets"));
    }
    return QDir(folder).filePath(name);
}
