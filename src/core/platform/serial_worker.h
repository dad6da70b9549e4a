#pragma once

#include <QFuture>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One background thread (started with the first job) that runs jobs strictly one after
// another, in the order given. Unlike QtConcurrent, waiting on a returned future never runs
// the job on the waiting thread, so the order always holds. The destructor finishes every
// queued job.
class SerialWorker {
  public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    QFuture<void> post(std::function<void()> job);

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
