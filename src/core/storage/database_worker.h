#pragma once

#include <QFuture>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "storage/sqlite_connection.h"

// A second connection to the local database, on a thread of its own, for the writes the
// screen's thread must not wait for: the checkpoint that copies a saved sale from the journal
// into the file itself, and the mark of a sale the cloud acknowledged. Its jobs run one at a
// time, in the order they were given.
class DatabaseWorker {
  public:
    explicit DatabaseWorker(QString path);
    ~DatabaseWorker();  // runs the jobs given, then ends its thread
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    // Copies what the journal holds into the database file (PASSIVE: it waits for nobody).
    // Requests that come while one waits are served by that one.
    void checkpoint();
    // Runs `job` on the worker's connection after every job given before it; the future
    // holds the job's failure, none when it succeeded.
    QFuture<std::optional<StorageError>> run(std::function<void(SqliteConnection&)> job);
    // Returns once every job given so far is done.
    void waitForIdle();

  private:
    void give(std::function<void()> job);
    void work();
    SqliteConnection& connection();  // on the worker's thread only

    QString path_;
    std::unique_ptr<SqliteConnection> connection_;
    std::atomic<bool> checkpointWaiting_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;  // started with the first job
};
