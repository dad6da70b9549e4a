#pragma once

#include <QFile>
#include <QMutex>
#include <QString>
#include <QtGlobal>
#include <memory>

// Whether the process has somewhere to write its log: a terminal, a pipe or a file on
// standard error. A GUI program on Windows started from the menu or Explorer has none.
class StandardError {
  public:
    virtual ~StandardError() = default;
    virtual bool isAttached() const = 0;
};

// The process's own. On Windows it first takes the console of the program that started it,
// when there is one (a command prompt then sees --help and the log); elsewhere standard error
// is always there (a desktop session keeps it in its journal).
class ProcessStandardError final : public StandardError {
  public:
    ProcessStandardError();
    bool isAttached() const override { return attached_; }

  private:
    bool attached_ = true;
};

// While it lives, the process's log goes to tallimo-pos.log in a folder instead of standard
// error: every message as Qt would print it, after its local time, appended. Once the file
// passes `rotateAt` bytes it starts afresh and the previous one is kept as tallimo-pos.log.1.
// Messages may come from any thread.
class FileLog {
  public:
    static constexpr qint64 kRotateAt = 1 << 20;

    explicit FileLog(const QString& folder, qint64 rotateAt = kRotateAt);
    ~FileLog();  // puts the previous message handler back
    FileLog(const FileLog&) = delete;
    FileLog& operator=(const FileLog&) = delete;

    QString path() const { return file_.fileName(); }
    bool isOpen() const { return file_.isOpen(); }

  private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void write(const QByteArray& line);

    QMutex mutex_;
    QFile file_;
    qint64 rotateAt_;
    QtMessageHandler previous_ = nullptr;
};

// Where the log goes: nothing changes when standard error is attached; otherwise a FileLog
// in `folder` (null when that file cannot be opened: the log then goes nowhere, as before).
std::unique_ptr<FileLog> logToFileUnlessAttached(const StandardError& standardError,
                                                 const QString& folder);
