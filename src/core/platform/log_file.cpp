/*
 * Decides whether the process needs a log file and, if so, diverts Qt's messages into it. The
 * constructor of FileLog publishes the object in `activeLog` and installs the static handler,
 * which finds the object there, formats the message and passes it to write(). A mutex serialises
 * the writes, including the change to a fresh file, since messages come from several threads.
 */
#include "platform/log_file.h"

#include <QDateTime>
#include <QDir>
#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>

#include <cstdio>
#endif

namespace {
// The one log that takes messages; a message handler is a plain function.
std::atomic<FileLog*> activeLog{nullptr};

#ifdef Q_OS_WIN
// GetStdHandle returns null when the process has no such handle and INVALID_HANDLE_VALUE when the
// call fails.
bool hasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}
#endif
}  // namespace

ProcessStandardError::ProcessStandardError() {
#ifdef Q_OS_WIN
    // A GUI program has the standard handles it was given (a pipe, a redirected file), or
    // none; started from a command prompt, it writes to that prompt's console.
    if (hasHandle(STD_ERROR_HANDLE)) {
        attached_ = true;
    } else if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        FILE* ignored = nullptr;
        // Attaching to a console does not redirect the C streams, so both are reopened on it.
        freopen_s(&ignored, "CONOUT$", "w", stdout);
        freopen_s(&ignored, "CONOUT$", "w", stderr);
        attached_ = true;
    } else {
        attached_ = false;
    }
#endif
}

FileLog::FileLog(const QString& folder, qint64 rotateAt)
    : file_(QDir(folder).filePath(QStringLiteral("tallimo-pos.log"))), rotateAt_(rotateAt) {
    // On failure no handler is installed and messages go where they went before; isOpen() tells
    // the caller.
    if (!QDir().mkpath(folder) || !file_.open(QIODevice::Append | QIODevice::Text)) {
        return;
    }
    // Stored before the handler is installed, so that the first message already finds its log.
    activeLog.store(this);
    previous_ = qInstallMessageHandler(&FileLog::handle);
}

FileLog::~FileLog() {
    if (!file_.isOpen()) {
        return;
    }
    // The reverse of the constructor: messages are sent elsewhere first, then the pointer is
    // cleared and the file closed.
    qInstallMessageHandler(previous_);
    activeLog.store(nullptr);
    const QMutexLocker lock(&mutex_);
    file_.close();
}

void FileLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    FileLog* log = activeLog.load();
    if (!log) {
        return;
    }
    const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' +
                         qFormatLogMessage(type, context, text) + u'\n';
    log->write(line.toUtf8());
}

void FileLog::write(const QByteArray& line) {
    const QMutexLocker lock(&mutex_);
    if (!file_.isOpen()) {
        return;
    }
    // With a limit of 100, a file of 90 bytes and a line of 20 give 110, so the file is changed
    // first. An empty file takes even a line longer than the limit, as changing it would gain
    // nothing.
    if (file_.size() + line.size() > rotateAt_ && file_.size() > 0) {
        const QString name = file_.fileName();
        const QString previous = name + QStringLiteral(".1");
        file_.close();
        // QFile::rename does not overwrite, so the older log has to go first; only one previous
        // file is kept.
        QFile::remove(previous);
        QFile::rename(name, previous);
        if (!file_.open(QIODevice::Append | QIODevice::Text)) {
            return;
        }
    }
    file_.write(line);
    // Hands each line to the system at once, so the last messages before a crash of the process
    // are not left in a buffer.
    file_.flush();
}

std::unique_ptr<FileLog> logToFileUnlessAttached(const StandardError& standardError,
                                                 const QString& folder) {
    if (standardError.isAttached()) {
        return nullptr;
    }
    auto log = std::make_unique<FileLog>(folder);
    if (!log->isOpen()) {
        return nullptr;
    }
    return log;
}
