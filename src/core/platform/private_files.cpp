/*
 * Creates or checks the till's folders and files and narrows their permissions to the user. Each
 * function answers with an empty text when all is well, otherwise with the problem in words.
 */
#include "platform/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

QString makePrivateFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("cannot make the folder %1").arg(folder);
    }
#ifndef Q_OS_WIN
    // Applied to a folder that already existed too; parents that mkpath had to create keep their
    // default mode.
    if (::chmod(QFile::encodeName(folder).constData(), S_IRWXU) != 0) {
        return QStringLiteral("cannot make %1 private: %2")
            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    }
#endif
    return {};
}

QString notAFileProblem(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo follows links, so a link whose target is gone counts as missing and passes.
    if (!info.exists() || info.isFile()) {
        return {};
    }
    if (info.isDir()) {
        return QStringLiteral("%1 is a directory, not a file").arg(path);
    }
    return QStringLiteral("%1 is not a regular file (a pipe, socket or device)").arg(path);
}

QString makePrivateFile(const QString& path) {
#ifdef Q_OS_WIN
    // Nothing is created or checked here on Windows; the call simply succeeds.
    Q_UNUSED(path);
    return {};
#else
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: a pipe planted in its place must not hold the start.
    const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        return QStringLiteral("cannot open %1: %2")
            .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat status {};
    QString problem;
    // Asks the open descriptor rather than the path, so the check and the fchmod below concern the
    // very file that was opened.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // A file at 0644 is changed to 0600; one already at 0600 skips the call.
        problem = QStringLiteral("%1 is not a regular file").arg(path);
    } else if ((status.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0) {
        problem = QStringLiteral("cannot make %1 private: %2")
                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    ::close(fd);
    return problem;
#endif
}
