/*
 * Replaces a file by way of a sibling: the bytes go to `path` plus ".new" and are forced to disk,
 * the old file is moved to the backup name if one is given, and the sibling is then renamed to
 * `path`. The order matters, because the new name must not point at data the disk does not hold
 * yet. The first step that fails ends the work with a text saying which.
 */
#include "platform/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Expects a flushed file: it makes the system write out its own cache and knows nothing of bytes
// still in QFile's buffer.
bool syncToDisk(QFile& file) {
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// A rename changes the folder, not the file, so on Unix the folder is synced as well. A failure
// here is not reported.
void syncFolder([[maybe_unused]] const QString& folder) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#endif
}

// Goes through UTF-16 so that names outside ASCII do not depend on a narrow code page.
std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace

QString replaceFileDurably(const QString& path, const QByteArray& bytes,
                           const QString& backupPath) {
    // In the same folder as `path`, so the rename does not have to cross file systems.
    const QString fresh = path + QStringLiteral(".new");
    QFile file(fresh);
#ifdef Q_OS_WIN
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return QStringLiteral("cannot create %1: %2").arg(fresh, file.errorString());
    }
#else
    // Made anew, never through whatever was left (or planted) under the name: a link there
    // is removed itself, not followed to overwrite its target.
    ::unlink(QFile::encodeName(fresh).constData());
    // O_EXCL makes the open fail if the name has reappeared since the unlink, and the mode 0600
    // applies from the moment the file exists.
    const int fd = ::open(QFile::encodeName(fresh).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return QStringLiteral("cannot create %1").arg(fresh);
    }
#endif
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Evaluated left to right: a short write stops before the flush, and a failed flush before the
    // sync.
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncToDisk(file)) {
        // Taken before close(), which clears the error text.
        const QString error = file.errorString();
        file.close();
        QFile::remove(fresh);
        return QStringLiteral("cannot write %1: %2").arg(fresh, error);
    }
    file.close();

    std::error_code error;
    if (!backupPath.isEmpty() && QFileInfo::exists(path)) {
        std::filesystem::rename(fsPath(path), fsPath(backupPath), error);
        if (error) {
            return QStringLiteral("cannot keep %1 as %2: %3")
                .arg(path, backupPath, QString::fromStdString(error.message()));
        }
        // The copy holds what the file held: readable by the user only, whatever mode the
        // old file had.
        QFile::setPermissions(backupPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Unlike QFile::rename, this replaces a file that already has the target name.
    std::filesystem::rename(fsPath(fresh), fsPath(path), error);
    if (error) {
        return QStringLiteral("cannot replace %1: %2")
            .arg(path, QString::fromStdString(error.message()));
    }
    syncFolder(QFileInfo(path).absolutePath());
    return {};
}
