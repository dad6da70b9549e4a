/*
 * Builds asset paths from a folder that is searched for once and then kept in a static variable
 * for later calls.
 */
#include "platform/asset_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "logging.h"

namespace {

QString findAssetsFolder() {
    QString overridden = qEnvironmentVariable("TALLIMO_ASSETS_DIR");
    // An override is used as given, without checking that it exists.
    if (!overridden.isEmpty()) {
        return overridden;
    }
    const QDir executable(QCoreApplication::applicationDirPath());
    const QStringList candidates{
        executable.filePath(QStringLiteral("assets")),
        executable.filePath(QStringLiteral("../share/tallimo-pos/assets")),
    };
    for (const QString& candidate : candidates) {
        if (QDir(candidate).exists()) {
            return QDir::cleanPath(candidate);
        }
    }
    qCWarning(lcStartup).noquote()
        << "No assets folder found; looked in" << candidates.join(QStringLiteral(", "));
    // Returning a folder even when none exists gives assetPath() something to keep, so the search
    // and its warning are not repeated.
    return candidates.front();
}

}  // namespace

QString assetPath(const QString& name) {
    // Looked up once the application exists (its folder is known from then on).
    static QString folder;
    if (folder.isEmpty()) {
        // This early answer is not kept, so the first call after the application exists still runs
        // the full search.
        if (!QCoreApplication::instance()) {
            return QDir(qEnvironmentVariable("TALLIMO_ASSETS_DIR")).filePath(name);
        }
        folder = findAssetsFolder();
    }
    return QDir(folder).filePath(name);
}
