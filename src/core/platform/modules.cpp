/*
 * Finds a plugin file by name in a fixed list of folders and loads its root object. The first
 * folder that holds a matching file decides the outcome, whether or not the file loads.
 */
#include "platform/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

QStringList moduleFolders() {
    const QDir executable(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(executable.filePath(QStringLiteral("modules"))),
            QDir::cleanPath(executable.filePath(QStringLiteral("../lib/tallimo-pos")))};
}

QObject* loadModuleInstance(const QString& name, QString& error) {
    const QStringList folders = moduleFolders();
    for (const QString& folder : folders) {
        const QString base = QDir(folder).filePath(name);
        QString file;
        for (const QString& candidate :
             {base + QStringLiteral(".so"), base + QStringLiteral(".dll"),
              base + QStringLiteral(".dylib")}) {
            if (QFileInfo::exists(candidate)) {
                file = candidate;
                break;
            }
        }
        if (file.isEmpty()) {
            continue;
        }
        // Destroying the loader does not unload the library, so the returned instance outlives
        // this scope.
        QPluginLoader loader(file);
        if (QObject* instance = loader.instance()) {
            return instance;
        }
        // A file that is present but fails to load ends the search, so the loader's own reason
        // reaches the caller instead of the "not found" text below.
        error = loader.errorString();
        return nullptr;
    }
    error = QStringLiteral("%1 was not found in %2").arg(name, folders.join(QStringLiteral(", ")));
    return nullptr;
}
