#pragma once

#include <QDateTime>
#include <chrono>

// "Now" for everything that stamps or compares times, so tests can fix it.
class Clock {
  public:
    virtual ~Clock() = default;
    // Microsecond precision: sale times keep microseconds.
    virtual std::chrono::system_clock::time_point now() const = 0;
    QDateTime nowLocal() const;
};

class SystemClock final : public Clock {
  public:
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::now();
    }
};

// A clock that stands still until moved; for tests and benchmarks.
class FakeClock final : public Clock {
  public:
    explicit FakeClock(std::chrono::system_clock::time_point at = {}) : at_(at) {}
    explicit FakeClock(const QDateTime& at) { set(at); }
    std::chrono::system_clock::time_point now() const override { return at_; }
    void set(std::chrono::system_clock::time_point at) { at_ = at; }
    void set(const QDateTime& at) {
        at_ = std::chrono::system_clock::time_point(
            std::chrono::milliseconds(at.toMSecsSinceEpoch()));
    }
    template <typename Duration>
    void advance(Duration by) {
        at_ += std::chrono::duration_cast<std::chrono::system_clock::duration>(by);
    }

  private:
    std::chrono::system_clock::time_point at_;
};
