#pragma once

#include <qcorotask.h>
#include <QObject>
#include <chrono>

// Opens once when any of the signals connected to open() fires, even before anyone waits:
// Qt Bluetooth may report an outcome from inside the call that starts the operation.
class SignalLatch : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

    void open();
    bool isOpen() const { return open_; }
    // True when the latch opened within `timeout`.
    QCoro::Task<bool> wait(std::chrono::milliseconds timeout);

  Q_SIGNALS:
    void opened();

  private:
    bool open_ = false;
};
